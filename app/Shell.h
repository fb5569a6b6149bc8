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
    float framesPerSecond() const { return framesPerSecond_; }
    // The rate truncated for the rate text; 0 when it is not a finite int.
    int wholeFramesPerSecond() const;

private:
    int32_t durations_[10] = {};
    uint32_t lastFrameStart_ = 0;
    float framesPerSecond_ = 0.0f;
};

// Points where a driver (mimosa-capture) joins the loop; frames count from 1.
class FrameHooks {
public:
    virtual ~FrameHooks() = default;
    virtual void beforeFrame(int frame) { (void)frame; }  // before pacing
    virtual void beforeInput(int frame) { (void)frame; }  // after pacing, before the input update
    virtual void afterFrame(int frame) { (void)frame; }  // after present
    virtual bool stopAfter(int frame) { (void)frame; return false; }
};

struct RunOptions {
    bool headless = false;
    platform::Clock* clock = nullptr;  // the real clock when null
    FrameHooks* hooks = nullptr;
    std::function<Scene*()> createFirstScene;
    std::optional<uint32_t> seed;
    FirstSceneNeeds firstNeeds;  // see RuntimeDesc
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
    // Milliseconds until the next frame's period is out, 0 once it is.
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
    int frame_ = 1;
    bool started_ = false, over_ = false;
};

// The whole program: initRuntime, the frame loop until the window closes (or the hooks say
// stop), closeRuntime. Returns the process exit status: 0, or 1 when start-up failed.
int runApplication(const RunOptions& options);

}  // namespace brindle
