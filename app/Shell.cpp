// The paced frame loop between the engine's start-up and shut-down.
#include "app/Shell.h"

#include <cmath>

#include "engine/core/EngineContext.h"
#include "engine/input/InputManager.h"
#include "engine/render/DebugText.h"
#include "engine/shell/Device.h"
#include "engine/shell/Runtime.h"
#include "platform/Platform.h"

namespace brindle {

namespace {

constexpr uint32_t kFramesPerSecond = 60;
constexpr int32_t kLongestPeriodMs = 17;  // 1000 / 60, rounded up
constexpr uint32_t kRateTextColor = 0xFF0000FF;  // opaque blue

}  // namespace

float FrameTimer::tick(platform::Clock& clock) {
    for (int i = 9; i > 0; --i) durations_[i] = durations_[i - 1];
    const uint32_t now = clock.now();
    int32_t duration = static_cast<int32_t>(now - lastFrameStart_);
    if (duration >= 60) duration = 16;
    durations_[0] = duration;
    lastFrameStart_ = clock.now();
    int32_t sum = 0;
    for (int32_t d : durations_) sum += d;
    const float mean = static_cast<float>(sum) / 10.0f;
    framesPerSecond_ = 1000.0f / mean;
    float deltaTime = 1.0f / framesPerSecond_;
    if (std::fabs(deltaTime) >= 1.0f) deltaTime = 0.016666668f;
    return deltaTime;
}

uint32_t FramePacer::deadline(uint32_t now) {
    if (!started_) {
        started_ = true;
        anchor_ = now;
        count_ = 0;
        return now;
    }
    if (++count_ == kFramesPerSecond) {
        anchor_ += 1000;
        count_ = 0;
    }
    const uint32_t target = anchor_ + (count_ * 1000 + kFramesPerSecond - 1) / kFramesPerSecond;
    if (static_cast<int32_t>(now - target) >= kLongestPeriodMs) {
        anchor_ = now;
        count_ = 0;
        return now;
    }
    return target;
}

int FrameTimer::wholeFramesPerSecond() const {
    // A ring of zero durations (a clock that did not move) gives an infinite rate, which no
    // integer holds.
    if (!std::isfinite(framesPerSecond_) || std::fabs(framesPerSecond_) >= 2147483648.0f) return 0;
    return static_cast<int>(framesPerSecond_);
}

int runApplication(const RunOptions& options) {
    if (!initRuntime({options.headless, true, options.createFirstScene, options.seed, options.firstNeeds}))
        return 1;

    platform::RealClock realClock;
    platform::Clock& clock = options.clock ? *options.clock : realClock;
    FrameHooks noHooks;
    FrameHooks& hooks = options.hooks ? *options.hooks : noHooks;
    FrameTimer timer;
    FramePacer pacer;
    for (int frame = 1;; ++frame) {
        hooks.beforeFrame(frame);
        clock.waitUntil(pacer.deadline(clock.now()));
        // Events are taken after the wait, so that a key pressed during it counts in this
        // frame; a close request still ends the loop before the frame runs.
        if (platform::pumpEvents()) break;
        engineContext->deltaTime = timer.tick(clock);
        const TextStyle rateStyle{true, 200, 0};
        debugTextPrintStyled(500, 40, kRateTextColor, &rateStyle, "FramePerSecond is %d",
                             timer.wholeFramesPerSecond());
        hooks.beforeInput(frame);
        // A key that went down in a frame whose updates were skipped still reaches the next
        // update (InputManager::keyPressed).
        readFrameInput();
        engineContext->tick();
        renderFrame();
        hooks.afterFrame(frame);
        if (hooks.stopAfter(frame)) break;
    }

    closeRuntime();
    return 0;
}

}  // namespace brindle
