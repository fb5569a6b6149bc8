// The frame timer's ring of ten durations and its deltaTime rule; the loop's pace.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include "app/Shell.h"

namespace {

TEST(FrameTimer, DeltaTimeAndRateOverTheRing) {
    struct Case {
        const char* what;
        std::vector<uint32_t> durations;  // after the first frame, which always counts 16
        float deltaTime;
        int framesPerSecond;
    } cases[] = {
        {"first frame: 16 ms over ten slots", {}, 0.0016f, 625},
        {"ten frames of 17 ms", {17, 17, 17, 17, 17, 17, 17, 17, 17, 17}, 0.017f, 58},
        {"a 250 ms frame counts 16", {20, 20, 20, 20, 20, 20, 20, 20, 20, 250}, 0.0196f, 51},
        {"59 ms still counts", {59, 59, 59, 59, 59, 59, 59, 59, 59, 59}, 0.059f, 16},
        {"60 ms counts 16", {60, 60, 60, 60, 60, 60, 60, 60, 60, 60}, 0.016f, 62},
    };
    for (const Case& c : cases) {
        brindle::FrameTimer timer;
        platform::SimulatedClock clock(5000);
        float dt = timer.tick(clock);
        for (uint32_t d : c.durations) {
            clock.advance(d);
            dt = timer.tick(clock);
        }
        EXPECT_FLOAT_EQ(dt, c.deltaTime) << c.what;
        EXPECT_EQ(static_cast<int>(timer.framesPerSecond()), c.framesPerSecond) << c.what;
    }
}

// The rule that the first frame counts 16 rests on a clock that reads far from 0 when the loop
// starts, however quickly the start-up went.
TEST(FrameTimer, FirstFrameOnTheRealClockCountsSixteenAfterAQuickStart) {
    platform::RealClock clock;
    (void)clock.now();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    brindle::FrameTimer timer;
    clock.waitUntil(timer.lastFrameStart() + 16);
    EXPECT_FLOAT_EQ(timer.tick(clock), 0.0016f);
    EXPECT_EQ(timer.wholeFramesPerSecond(), 625);
}

TEST(FrameRateText, TruncatesTheRateAndReadsZeroForANonFiniteOne) {
    // A clock that has not moved since the ring was empty: every duration 0, an infinite rate.
    platform::SimulatedClock stopped(0);
    brindle::FrameTimer timer;
    timer.tick(stopped);
    ASSERT_FALSE(std::isfinite(timer.framesPerSecond()));
    EXPECT_EQ(timer.wholeFramesPerSecond(), 0);

    platform::SimulatedClock clock(1000);
    brindle::FrameTimer steady;
    steady.tick(clock);
    EXPECT_EQ(steady.wholeFramesPerSecond(), 625);  // the first frame counts 16 ms
    for (int i = 0; i < 10; ++i) {
        clock.advance(17);
        steady.tick(clock);
    }
    EXPECT_EQ(steady.wholeFramesPerSecond(), 58);  // 58.82 truncated
}

}  // namespace

TEST(FramePacer, SixtyFramesASecondAtWholeMillisecondsAndNoRushAfterALateFrame) {
    brindle::FramePacer pacer;
    uint32_t now = 5000;
    EXPECT_EQ(pacer.deadline(now), now);  // the first frame begins at once
    std::vector<uint32_t> starts{now};
    for (int i = 0; i < 120; ++i) {
        now = std::max(now, pacer.deadline(now));
        starts.push_back(now);
    }
    for (size_t i = 1; i < starts.size(); ++i) {
        const uint32_t period = starts[i] - starts[i - 1];
        EXPECT_TRUE(period == 16 || period == 17) << "frame " << i << ": " << period << " ms";
    }
    EXPECT_EQ(starts[60] - starts[0], 1000u);
    EXPECT_EQ(starts[120] - starts[0], 2000u);

    // A frame that ends 100 ms late is followed by frames at the pace again, not by short ones.
    now += 100;
    now = std::max(now, pacer.deadline(now));
    const uint32_t late = now;
    EXPECT_EQ(pacer.deadline(now), late + 17);
    // A frame slightly late (less than a period) is made up by the next one's shorter wait.
    brindle::FramePacer steady;
    steady.deadline(0);
    EXPECT_EQ(steady.deadline(0), 17u);
    EXPECT_EQ(steady.deadline(25), 34u);
}
