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
    lastDuration_ = duration;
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

FrameLoop::FrameLoop(const RunOptions& options)
    : options_(options), clock_(options.clock ? options.clock : &realClock_),
      hooks_(options.hooks ? options.hooks : &noHooks_) {}

FrameLoop::~FrameLoop() { finish(); }

bool FrameLoop::start() {
    started_ = initRuntime({options_.headless, true, options_.createFirstScene, options_.seed, options_.firstNeeds,
                            options_.input, options_.threads, options_.userFolder});
    over_ = !started_;
    return started_;
}

uint32_t FrameLoop::msUntilDue() {
    const uint32_t now = clock_->now();
    // Asked once a frame: the pacer counts the frames it is asked about.
    if (!deadline_) deadline_ = pacer_.deadline(now);
    return static_cast<int32_t>(*deadline_ - now) > 0 ? *deadline_ - now : 0;
}

bool FrameLoop::runFrame() {
    if (over_) return false;
    platform::Clock& clock = *clock_;
    FrameHooks& hooks = *hooks_;
    const int frame = frame_++;
    hooks.beforeFrame(frame);
    const uint32_t deadline = deadline_ ? *deadline_ : pacer_.deadline(clock.now());
    deadline_.reset();
    clock.waitUntil(deadline);
    // Events are taken after the wait, so that a key pressed during it counts in this
    // frame; a close request still ends the loop before the frame runs.
    if (platform::pumpEvents()) {
        over_ = true;
        return false;
    }
    engineContext->deltaTime = timer_.tick(clock);
    hooks.timed(frame, timer_.lastDuration());
    const TextStyle rateStyle{true, 200, 0};
    debugTextPrintStyled(500, 40, kRateTextColor, &rateStyle, "FramePerSecond is %d", timer_.wholeFramesPerSecond());
    hooks.beforeInput(frame);
    // A key that went down in a frame whose updates were skipped still reaches the next
    // update (InputManager::keyPressed).
    readFrameInput();
    engineContext->tick();
    renderFrame();
    hooks.afterFrame(frame);
    lastFrame_ = frame;
    if (hooks.stopAfter(frame)) over_ = true;
    return !over_;
}

void FrameLoop::finish() {
    if (!started_) return;
    started_ = false;
    over_ = true;
    hooks_->afterLoop(lastFrame_);
    closeRuntime();
}

int runApplication(const RunOptions& options) {
    FrameLoop loop(options);
    if (!loop.start()) return 1;
    while (loop.runFrame()) {
    }
    loop.finish();
    return 0;
}

}  // namespace brindle
