// The program's frame loop: the frame timer, the points where a driver joins the loop and
// runApplication, which both mimosa-rush and mimosa-capture run between the engine's
// start-up and shut-down pair (engine/shell/Runtime.h).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/shell/Runtime.h"
#include "platform/Clock.h"

namespace brindle {

class Scene;

// The frame timer: a ring of the last ten durations (ms, newest first). A duration of
// 60 ms or more counts as 16; the mean is always taken over ten slots.
class FrameTimer {
public:
    // Called at the start of a frame after pacing; returns deltaTime.
    float tick(platform::Clock& clock);
    uint32_t lastFrameStart() const { return lastFrameStart_; }
    // The last tick's measured duration in ms, before the rule that counts 60 or more as 16.
    int32_t lastDuration() const { return lastDuration_; }
    float framesPerSecond() const { return framesPerSecond_; }
    // The rate truncated for the rate text; 0 when it is not a finite int.
    int wholeFramesPerSecond() const;

private:
    int32_t durations_[10] = {};
    uint32_t lastFrameStart_ = 0;
    int32_t lastDuration_ = 0;
    float framesPerSecond_ = 0.0f;
};

// When each frame may begin: sixty frames a second on average, so that the nodes' updates,
// scheduled at 1/60 s, run once in every frame (a 16 ms period ran one frame in 25 without
// them, which showed the moving figures standing still for a frame). Frames begin at whole
// milliseconds, 17, 17 and 16 apart; a loop that has fallen a whole period behind starts
// counting again from the late frame instead of rushing to catch up.
class FramePacer {
public:
    // The time frame may begin, given the time now; the first call begins at once.
    uint32_t deadline(uint32_t now);

private:
    bool started_ = false;
    uint32_t anchor_ = 0;  // ms; the start of the current second of frames
    uint32_t count_ = 0;   // frames after anchor_, 0 to 59
};

// Points where a driver (mimosa-capture) joins the loop; frames count from 1.
class FrameHooks {
public:
    virtual ~FrameHooks() = default;
    virtual void beforeFrame(int frame) { (void)frame; }  // before pacing
    // After the frame timer measured the frame (durationMs: FrameTimer::lastDuration).
    virtual void timed(int frame, int32_t durationMs) { (void)frame; (void)durationMs; }
    virtual void beforeInput(int frame) { (void)frame; }  // after pacing, before the input update
    virtual void afterFrame(int frame) { (void)frame; }  // after present
    virtual bool stopAfter(int frame) { (void)frame; return false; }
    // The loop has ended, before shut-down; lastFrame is the last frame that ran (0: none).
    virtual void afterLoop(int lastFrame) { (void)lastFrame; }
};

struct RunOptions {
    bool headless = false;
    platform::Clock* clock = nullptr;  // the real clock when null
    FrameHooks* hooks = nullptr;
    std::function<Scene*()> createFirstScene;
    std::optional<uint32_t> seed;
    FirstSceneNeeds firstNeeds;  // see RuntimeDesc
    InputSource* input = nullptr;  // see RuntimeDesc
    StartupThreads threads;      // see RuntimeDesc
    std::string userFolder;      // see RuntimeDesc
};

// The frame loop one frame at a time, for a caller whose frames come from outside (a browser's
// animation frames): start(), then runFrame() while it returns true, then finish().
class FrameLoop {
public:
    explicit FrameLoop(const RunOptions& options);
    ~FrameLoop();  // finishes a loop that was started
    FrameLoop(const FrameLoop&) = delete;
    FrameLoop& operator=(const FrameLoop&) = delete;

    // initRuntime; false when start-up failed.
    bool start();
    // One whole frame: the hooks, pacing, events, input, tick, drawing. False once the window
    // has closed or the hooks said stop; no frame runs after that.
    bool runFrame();
    // Milliseconds until the next frame may begin (FramePacer), 0 once it may.
    uint32_t msUntilDue();
    // closeRuntime, once.
    void finish();

private:
    RunOptions options_;
    platform::RealClock realClock_;
    platform::Clock* clock_;
    FrameHooks noHooks_;
    FrameHooks* hooks_;
    FrameTimer timer_;
    FramePacer pacer_;
    std::optional<uint32_t> deadline_;  // the next frame's, once msUntilDue has asked for it
    int frame_ = 1;
    int lastFrame_ = 0;  // the last frame that ran to its end
    bool started_ = false, over_ = false;
};

// The whole program: initRuntime, the frame loop until the window closes (or the hooks say
// stop), closeRuntime. Returns the process exit status: 0, or 1 when start-up failed.
int runApplication(const RunOptions& options);

}  // namespace brindle
