// The sound output: which sample formats make a buffer, and the silent fallback without a
// usable device.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/Audio.h"
#include "support/WaveFixtures.h"

using platform::audio::SoundBuffer;
using platform::audio::WaveFormat;

namespace {

WaveFormat pcm(uint16_t channels, uint32_t rate, uint16_t bits, uint16_t tag = 1, uint16_t subFormat = 0) {
    WaveFormat f;
    f.formatTag = tag;
    f.subFormat = subFormat;
    f.channels = channels;
    f.samplesPerSecond = rate;
    f.bitsPerSample = bits;
    f.blockAlign = static_cast<uint16_t>(channels * bits / 8);
    f.averageBytesPerSecond = rate * f.blockAlign;
    return f;
}

struct FormatCase {
    const char* name;
    WaveFormat format;
    uint32_t bytes;
    size_t frames;      // expected output frames (44.1 kHz); 0: no buffer can be made
    const char* reason;  // part of the error when none can be made
};

}  // namespace

TEST(SoundBuffer, FormatTable) {
    WaveFormat misaligned = pcm(2, 44100, 16);
    misaligned.blockAlign = 2;
    const FormatCase cases[] = {
        {"Stereo16AtOutputRate", pcm(2, 44100, 16), 4 * 1000, 1000, ""},
        {"PartialFrameDropped", pcm(2, 44100, 16), 4 * 1000 + 3, 1000, ""},
        {"Mono8AtHalfRate", pcm(1, 22050, 8), 1000, 2000, ""},
        {"Extensible16", pcm(1, 44100, 16, 0xFFFE, 1), 2 * 500, 500, ""},
        {"Pcm24", pcm(1, 44100, 24), 3 * 100, 100, ""},
        {"Pcm24StereoPartialFrame", pcm(2, 44100, 24), 6 * 100 + 5, 100, ""},
        {"Pcm32Stereo", pcm(2, 44100, 32), 8 * 100, 100, ""},
        {"Float32", pcm(1, 44100, 32, 3), 4 * 100, 100, ""},
        {"ExtensibleFloat32At96k", pcm(2, 96000, 32, 0xFFFE, 3), 8 * 960, 441, ""},
        {"ExtensiblePcm24At8k", pcm(1, 8000, 24, 0xFFFE, 1), 3 * 80, 441, ""},
        {"ExtensibleUnknownSubFormat", pcm(1, 44100, 16, 0xFFFE, 0), 200, 0, "sub-format"},
        {"Adpcm", pcm(1, 44100, 4, 2), 200, 0, "format tag 2 is neither PCM nor float"},
        {"Pcm12", pcm(1, 44100, 12), 200, 0, "12-bit PCM"},
        {"Float64", pcm(1, 44100, 64, 3), 800, 0, "64-bit float samples are not supported (float samples must be 32-bit)"},
        {"Float16", pcm(1, 44100, 16, 3), 800, 0, "16-bit float samples are not supported (float samples must be 32-bit)"},
        {"ThreeChannels", pcm(3, 44100, 16), 6 * 100, 0, "3 channels"},
        {"SixChannels8", pcm(6, 44100, 8), 6 * 300, 0, "6 channels"},
        {"NoChannels", pcm(0, 44100, 16), 300, 0, "no channels"},
        {"BlockAlignMismatch", misaligned, 400, 0, "block align 2"},
        {"RateZero", pcm(1, 0, 16), 400, 0, "sample rate 0"},
        {"LessThanAFrame", pcm(2, 44100, 16), 3, 0, "no whole frame"},
        {"AbsurdUpsampling", pcm(1, 1, 16), 1u << 16, 0, "would need"},
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        auto buffer = SoundBuffer::create(c.format, c.bytes, &error);
        if (c.frames == 0) {
            EXPECT_EQ(buffer, nullptr);
            EXPECT_NE(error.find(c.reason), std::string::npos) << error;
            continue;
        }
        ASSERT_NE(buffer, nullptr) << error;
        std::vector<uint8_t> samples(c.bytes, 0x40);
        ASSERT_TRUE(buffer->fill(samples.data(), c.bytes, &error)) << error;
        // The resampler may trim a few frames at the end.
        EXPECT_LE(buffer->frames(), c.frames);
        EXPECT_GE(buffer->frames() + 8, c.frames);
        EXPECT_FALSE(buffer->fill(samples.data(), c.bytes - 1, &error));
    }
}

TEST(SoundBuffer, WithoutAnOutputNothingPlays) {
    ASSERT_EQ(platform::audio::outputInfo().state, platform::audio::OutputState::Closed);
    auto buffer = SoundBuffer::create(pcm(1, 44100, 16), 200, nullptr);
    ASSERT_NE(buffer, nullptr);
    buffer->play(true);
    buffer->rewind();
    EXPECT_FALSE(buffer->playing());
    EXPECT_EQ(platform::audio::bufferCounts().playing, 0);
}

TEST(AudioOutputDeathTest, UnusableDriverFallsBackSilentAndSaysSoOnce) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            setenv("SDL_AUDIODRIVER", "nosuchdriver", 1);
            auto state = platform::audio::openOutput();
            const auto info = platform::audio::outputInfo();
            platform::audio::closeOutput();
            auto again = platform::audio::openOutput();
            platform::audio::closeOutput();
            std::exit(state == platform::audio::OutputState::Silent &&
                              again == platform::audio::OutputState::Silent &&
                              info.driver == "dummy"
                          ? 0
                          : 1);
        },
        testing::ExitedWithCode(0),
        "^audio: cannot open the default output device \\(driver \"nosuchdriver\"\\): [^\n]+; "
        "the game runs silent\n$");
}

// The open start-up asks for: nothing happens until the go or the first call that needs the
// output, which then sees it settled; an output closed before its open began never opens.
TEST(AudioOutputDeathTest, ADeferredOpenClosedBeforeItBeganNeverOpens) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            platform::audio::openOutputDeferred();
            platform::audio::closeOutput();
            std::exit(platform::audio::outputInfo().state == platform::audio::OutputState::Closed ? 0 : 1);
        },
        testing::ExitedWithCode(0), "^$");  // the dummy driver, once opened, would say so
}

// Start-up loads a sound (the title's music) and plays it before the first frame: that must
// neither open the output early nor wait for it. The buffer starts once the go has come.
TEST(AudioOutputDeathTest, APlayBeforeTheGoNeitherOpensTheOutputNorWaits) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            platform::audio::openOutputDeferred();
            auto buffer = SoundBuffer::create(pcm(1, 44100, 16), 200, nullptr);
            buffer->play(true);
            const bool quiet = !buffer->playing();
            buffer.reset();
            platform::audio::closeOutput();  // calls the open off: it never began
            std::exit(quiet && platform::audio::outputInfo().state == platform::audio::OutputState::Closed ? 0 : 1);
        },
        testing::ExitedWithCode(0), "^$");  // the dummy driver, once opened, would say so
}

TEST(AudioOutputDeathTest, ABufferPlayedBeforeTheGoStartsOnceTheOutputOpens) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            platform::audio::openOutputDeferred();
            auto buffer = SoundBuffer::create(pcm(1, 44100, 16), 200, nullptr);
            buffer->play(true);
            platform::audio::startDeferredOpen();
            platform::audio::outputInfo();  // waits for the open
            const bool started = buffer->playing();
            buffer.reset();
            platform::audio::closeOutput();
            std::exit(started ? 0 : 1);
        },
        testing::ExitedWithCode(0), "^audio: SDL's dummy audio driver plays to no device; the game runs silent\n$");
}

TEST(AudioOutputDeathTest, ADeferredOpenSettlesForItsFirstUseOrItsGo) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            using platform::audio::OutputState;
            platform::audio::openOutputDeferred();
            const auto first = platform::audio::outputInfo();  // waits for the open it sets off
            platform::audio::closeOutput();
            platform::audio::openOutputDeferred();
            platform::audio::startDeferredOpen();
            auto buffer = SoundBuffer::create(pcm(1, 44100, 16), 200, nullptr);
            buffer->play(false);  // starts once the open under way has settled
            const auto second = platform::audio::outputInfo();
            buffer.reset();
            platform::audio::closeOutput();
            std::exit(first.state == OutputState::Silent && first.driver == "dummy" &&
                              second.state == OutputState::Silent
                          ? 0
                          : 1);
        },
        testing::ExitedWithCode(0), "^audio: SDL's dummy audio driver plays to no device; the game runs silent\n$");
}
