// Replays: what a play needs to be played again exactly, frame for frame, on either system.
// mimosa-rush --record writes one; mimosa-capture --replay plays it back headless.
//
// The file is text, one item a line, '\n' or "\r\n" ends a line:
//
//   mimosa-replay 1                 the format and its version
//   seed 1234567                    the seed of the game's random source
//   devices keyboard mouse          the input devices present at start (any of keyboard,
//                                   mouse, joystick; none at all is "devices")
//   frames 3                        how many frame lines follow
//   1234567 c 400 300               one line per frame: the frame's measured time in ms (the
//   17 k 57 128                     difference of the clock readings the frame timer took),
//   16 k 57 0 c 410 300             then what the input update read, in order: "k", "m" or
//                                   "j" OFFSET DATA, an event of the keyboard, mouse or
//                                   joystick (platform/Input.h); "c" X Y, the cursor in
//                                   client pixels, when it was known; "lost", the joystick
//                                   gone from this frame on
//   end                             the last line: a file cut short has none
//
// A file of a newer version, or one that does not read as above, is refused with the line
// and what is wrong.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/Shell.h"
#include "engine/input/InputManager.h"
#include "platform/Clock.h"
#include "platform/Input.h"

namespace brindle {

inline constexpr int kReplayVersion = 1;
// The most frames a replay holds: mimosa-capture's longest run.
inline constexpr int kReplayMaxFrames = 100000;

struct ReplayEvent {
    platform::input::Device device;
    platform::input::Event event;
};

struct ReplayFrame {
    int32_t durationMs = 0;
    bool cursorKnown = false;
    int cursorX = 0, cursorY = 0;
    bool joystickLost = false;
    std::vector<ReplayEvent> events;
};

struct Replay {
    uint32_t seed = 0;
    bool keyboard = false, mouse = false, joystick = false;
    std::vector<ReplayFrame> frames;
};

std::string formatReplay(const Replay& replay);
// False, with *error saying where and what ("line 4: ..."), when the text is no replay this
// program can play.
bool parseReplay(const std::string& text, Replay* replay, std::string* error);

// Records a play: the platform's input passes through it to the devices and is written
// down, frame by frame, with each frame's measured time. Give it to the runtime as its input
// source and to the loop as its hooks.
class ReplayRecorder final : public InputSource, public FrameHooks {
public:
    explicit ReplayRecorder(uint32_t seed) { replay_.seed = seed; }

    bool connected(platform::input::Device device) override;
    bool read(platform::input::Device device, platform::input::Event* event) override;
    bool cursorPosition(int* x, int* y) override;

    void timed(int frame, int32_t durationMs) override;
    const Replay& replay() const { return replay_; }

private:
    ReplayFrame* current();
    Replay replay_;
    bool started_ = false;  // a frame has begun: connected() now asks about the running play
};

// Plays a replay back: the clock gives each frame its recorded time, the devices read the
// recorded events and cursor. Give it to the runtime as its input source and as the loop's
// clock, and call beforeFrame from the driver's hook.
class ReplayPlayer final : public InputSource, public platform::Clock {
public:
    explicit ReplayPlayer(Replay replay) : replay_(std::move(replay)) {}

    bool connected(platform::input::Device device) override;
    bool read(platform::input::Device device, platform::input::Event* event) override;
    bool cursorPosition(int* x, int* y) override;

    uint32_t now() override { return now_; }
    // Time stands still but for the frames' own steps: the frame timer measures exactly the
    // recorded durations.
    void waitUntil(uint32_t) override {}

    // Frame `frame` (from 1) begins: its time passes and its input is what the devices read.
    void beforeFrame(int frame);
    const Replay& replay() const { return replay_; }

private:
    Replay replay_;
    uint32_t now_ = 0;
    int frame_ = 0;     // the frame being played, from 1; 0 before the first
    size_t next_ = 0;   // the next event of the frame to hand out
    bool joystickLost_ = false;
};

}  // namespace brindle
