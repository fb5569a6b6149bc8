// Background music: a newer play wins over a load still running, the destructor waits for a
// load, and a missing track is fatal.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "engine/audio/Music.h"
#include "engine/core/Fatal.h"
#include "support/WaveFixtures.h"
#include "support/FatalText.h"

using namespace testing_support;
using platform::audio::bufferCounts;

namespace {

class MusicTest : public testing::Test {
protected:
    void SetUp() override { platform::audio::openOutput(); }
    void TearDown() override { platform::audio::closeOutput(); }
};

// A track of one constant value (a second by default), so the output shows which one sounds.
ScopedFile track(const std::string& name, int value, uint32_t frames = 44100) {
    return ScopedFile("sound/bgm/" + name, constantWave(2, 44100, 16, value, frames));
}

}  // namespace

TEST_F(MusicTest, SupersededLoadFreesItsTrackAndOnlyTheLastPlays) {
    ScopedFile first = track("test-music-first.wav", 1000);
    ScopedFile last = track("test-music-last.wav", 3000, 4410);
    OutputCapture capture;
    {
        brindle::Music music;
        // The first load is held back until the second has been published, so it always
        // finishes superseded.
        music.beforePublish = [&](const std::string& name) {
            if (name == "test-music-first.wav") {
                EXPECT_TRUE(waitUntil([&] { return music.track() == "test-music-last.wav"; }));
            }
        };
        music.play("test-music-first.wav");
        music.play("test-music-last.wav");
        ASSERT_TRUE(waitUntil([&] { return !music.loading(); }));
        EXPECT_EQ(music.track(), "test-music-last.wav");
        EXPECT_EQ(bufferCounts().alive, 1);
        EXPECT_EQ(bufferCounts().playing, 1);

        // Twice the last track's length after the loads: it loops, and nothing else sounds.
        capture.clear();
        ASSERT_TRUE(waitUntil([&] { return capture.frames() >= 8820; }));
        EXPECT_EQ(capture.framesNear(3000, 0), capture.frames());
    }
    EXPECT_EQ(bufferCounts().alive, 0);
}

TEST_F(MusicTest, BurstOfPlaysEndsWithTheLastTrack) {
    ScopedFile a = track("test-music-a.wav", 1000, 22050);
    ScopedFile b = track("test-music-b.wav", 2000, 2205);
    brindle::Music music;
    std::atomic<int> loads{0};
    music.beforePublish = [&](const std::string&) { ++loads; };
    for (int i = 0; i < 6; ++i) music.play(i % 2 ? "test-music-b.wav" : "test-music-a.wav");
    music.play("test-music-b.wav");
    ASSERT_TRUE(waitUntil([&] { return !music.loading(); }));
    EXPECT_EQ(loads, 7);
    EXPECT_EQ(music.track(), "test-music-b.wav");
    EXPECT_EQ(bufferCounts().alive, 1);
    EXPECT_EQ(bufferCounts().playing, 1);
    // Playing the same track again reloads it.
    music.play("test-music-b.wav");
    ASSERT_TRUE(waitUntil([&] { return !music.loading(); }));
    EXPECT_EQ(loads, 8);
    EXPECT_EQ(music.track(), "test-music-b.wav");
    EXPECT_EQ(bufferCounts().alive, 1);
    EXPECT_EQ(bufferCounts().playing, 1);
}

TEST_F(MusicTest, DestructorWaitsForARunningLoad) {
    ScopedFile a = track("test-music-slow.wav", 1000, 4410);
    std::atomic<bool> entered{false}, finished{false};
    auto* music = new brindle::Music();
    music->beforePublish = [&](const std::string&) {
        entered = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        finished = true;
    };
    music->play("test-music-slow.wav");
    ASSERT_TRUE(waitUntil([&] { return entered.load(); }));
    delete music;
    EXPECT_TRUE(finished);
    EXPECT_EQ(bufferCounts().alive, 0);  // the load ended superseded and freed its buffer
}

TEST(MusicDeathTest, MissingTrackIsFatal) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            brindle::Music music;
            music.play("test-no-such-track.wav");
            // The loader thread's fatal error ends the process; the sleep is only its deadline,
            // generous for a loaded machine.
            std::this_thread::sleep_for(std::chrono::seconds(60));
            std::exit(0);
        },
        testing::ExitedWithCode(brindle::kFatalExitStatus),
        "\"sound/bgm/test-no-such-track.wav\".*" + testing_support::fatalPattern(brindle::fatal::kMusicUnreadable));
}
