// Replay files, their recorder and their player.
#include "app/Replay.h"

#include <charconv>
#include <climits>
#include <sstream>

namespace brindle {

namespace pin = platform::input;

namespace {

// Turns a play into text and back, and sits between the game and the platform's input to write a
// play down or feed one in. While recording, timed opens a frame and the reads after it add to
// that frame; formatReplay writes the frames out as lines, which parseReplay checks and turns back
// into a Replay. In playback, beforeFrame must run ahead of a frame's clock reading and input
// reads, since it moves the time on and selects the frame they draw from. Frame n sits at index n
// - 1.
const char kMagic[] = "mimosa-replay";

char deviceLetter(pin::Device device) {
    switch (device) {
        case pin::Device::Keyboard: return 'k';
        case pin::Device::Mouse: return 'm';
        case pin::Device::Joystick: return 'j';
    }
    return '?';
}

std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line);
    std::string word;
    while (in >> word) out.push_back(word);
    return out;
}

// A whole decimal number within [low, high]; no sign but '-', no spaces, nothing after.
bool number(const std::string& text, long long low, long long high, long long* out) {
    long long value = 0;
    const char* end = text.data() + text.size();
    // from_chars calls an empty text invalid and a value too big for long long out of range. It
    // stops at the first character it cannot use, so "12x" leaves at short of end and is refused.
    // *out is written only on success.
    const auto [at, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || at != end || value < low || value > high) return false;
    *out = value;
    return true;
}

}  // namespace

std::string formatReplay(const Replay& replay) {
    std::ostringstream out;
    out << kMagic << ' ' << kReplayVersion << '\n';
    out << "seed " << replay.seed << '\n';
    out << "devices";
    if (replay.keyboard) out << " keyboard";
    if (replay.mouse) out << " mouse";
    if (replay.joystick) out << " joystick";
    out << '\n';
    out << "frames " << replay.frames.size() << '\n';
    for (const ReplayFrame& frame : replay.frames) {
        out << frame.durationMs;
        for (const ReplayEvent& e : frame.events)
            out << ' ' << deviceLetter(e.device) << ' ' << e.event.offset << ' ' << e.event.data;
        if (frame.cursorKnown) out << " c " << frame.cursorX << ' ' << frame.cursorY;
        if (frame.joystickLost) out << " lost";
        out << '\n';
    }
    out << "end\n";
    return out.str();
}

bool parseReplay(const std::string& text, Replay* replay, std::string* error) {
    // Filled here and moved out at the very end, so a refused text leaves *replay as it was.
    Replay r;
    size_t at = 0;
    int lineNumber = 0;
    std::string line;
    // The next line, its end taken off; false at the end of the text.
    const auto nextLine = [&]() {
        if (at >= text.size()) return false;
        const size_t end = text.find('\n', at);
        line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        at = end == std::string::npos ? text.size() : end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        ++lineNumber;
        return true;
    };
    const auto fail = [&](const std::string& what) {
        *error = (lineNumber > 0 ? "line " + std::to_string(lineNumber) + ": " : std::string()) + what;
        return false;
    };

    if (!nextLine()) return fail("the file is empty: no \"mimosa-replay 1\" line");
    std::vector<std::string> w = words(line);
    long long value = 0;
    // Any version from 1 up passes this test, so that a newer one, say 2, gets its own message
    // below instead of being called no replay.
    if (w.size() != 2 || w[0] != kMagic || !number(w[1], 1, INT_MAX, &value))
        return fail("not a replay: it should begin with \"mimosa-replay " + std::to_string(kReplayVersion) + "\"");
    if (value > kReplayVersion)
        return fail("a replay of version " + w[1] + ", newer than this program's " + std::to_string(kReplayVersion) +
                    ": a later mimosa-capture plays it");

    if (!nextLine() || (w = words(line)).size() != 2 || w[0] != "seed" || !number(w[1], 0, UINT32_MAX, &value))
        return fail("expected \"seed S\" with S from 0 to 4294967295");
    r.seed = static_cast<uint32_t>(value);

    if (!nextLine() || (w = words(line)).empty() || w[0] != "devices")
        return fail("expected \"devices\" and the devices present (keyboard, mouse, joystick)");
    for (size_t i = 1; i < w.size(); ++i) {
        bool* flag = w[i] == "keyboard" ? &r.keyboard : w[i] == "mouse" ? &r.mouse : w[i] == "joystick" ? &r.joystick : nullptr;
        if (!flag || *flag) return fail("\"" + w[i] + "\" is not a device, or named twice (keyboard, mouse, joystick)");
        *flag = true;
    }

    if (!nextLine() || (w = words(line)).size() != 2 || w[0] != "frames" || !number(w[1], 1, kReplayMaxFrames, &value))
        return fail("expected \"frames N\" with N from 1 to " + std::to_string(kReplayMaxFrames));
    const auto frames = static_cast<size_t>(value);
    // The count was held to kReplayMaxFrames above, which bounds what the header alone can make
    // this allocate.
    r.frames.reserve(frames);
    while (r.frames.size() < frames) {
        if (!nextLine())
            return fail("the file ends after " + std::to_string(r.frames.size()) + " of its " + std::to_string(frames) +
                        " frames: it was cut short");
        w = words(line);
        ReplayFrame frame;
        // Negative times are accepted: the recorder's time is a 32-bit clock difference taken as
        // signed, so one of 2^31 or more comes out negative.
        if (w.empty() || !number(w[0], INT32_MIN, INT32_MAX, &value))
            return fail("expected a frame: its time in ms, then its input");
        frame.durationMs = static_cast<int32_t>(value);
        // i steps over whole items: in "17 k 57 128 lost" it goes from 1 to 4, then to 5, the
        // number of words.
        for (size_t i = 1; i < w.size();) {
            const std::string& tag = w[i];
            if (tag == "k" || tag == "m" || tag == "j") {
                long long offset = 0, data = 0;
                if (i + 2 >= w.size() || !number(w[i + 1], 0, 255, &offset) || !number(w[i + 2], 0, UINT32_MAX, &data))
                    return fail("\"" + tag + "\" takes an offset from 0 to 255 and a value from 0 to 4294967295");
                const pin::Device device =
                    tag == "k" ? pin::Device::Keyboard : tag == "m" ? pin::Device::Mouse : pin::Device::Joystick;
                frame.events.push_back({device, {static_cast<uint32_t>(offset), static_cast<uint32_t>(data)}});
                i += 3;
            } else if (tag == "c") {
                long long x = 0, y = 0;
                // cursorKnown doubles as the mark that this frame has had its "c". The size test
                // comes before the words after the tag are read.
                if (frame.cursorKnown || i + 2 >= w.size() || !number(w[i + 1], INT_MIN, INT_MAX, &x) ||
                    !number(w[i + 2], INT_MIN, INT_MAX, &y))
                    return fail("\"c\" takes the cursor's x and y, once a frame");
                frame.cursorKnown = true;
                frame.cursorX = static_cast<int>(x);
                frame.cursorY = static_cast<int>(y);
                i += 3;
            } else if (tag == "lost") {
                frame.joystickLost = true;
                ++i;
            } else {
                return fail("\"" + tag + "\" is not part of a frame (k, m, j, c, lost)");
            }
        }
        r.frames.push_back(std::move(frame));
    }
    if (!nextLine() || words(line) != std::vector<std::string>{"end"})
        return fail(lineNumber > 4 + static_cast<int>(frames) ? "expected \"end\" after the last frame"
                                                              : "the file ends without its \"end\" line: it was cut short");
    while (nextLine())
        if (!words(line).empty()) return fail("nothing may follow \"end\"");
    *replay = std::move(r);
    return true;
}

// --- recording ---------------------------------------------------------------------------

ReplayFrame* ReplayRecorder::current() { return replay_.frames.empty() ? nullptr : &replay_.frames.back(); }

// The platform's answer goes to the caller unchanged. Before the first frame it sets the device
// flags, a later answer replacing an earlier one; after that only a missing joystick is noted, in
// the frame then open.
bool ReplayRecorder::connected(pin::Device device) {
    const bool now = pin::connected(device);
    if (!started_) {
        // Asked while input sets up: the devices present at start.
        if (device == pin::Device::Keyboard) replay_.keyboard = now;
        if (device == pin::Device::Mouse) replay_.mouse = now;
        if (device == pin::Device::Joystick) replay_.joystick = now;
    } else if (device == pin::Device::Joystick && !now && current()) {
        current()->joystickLost = true;
    }
    return now;
}

// An event reaches the caller either way, but is written down only once timed has opened a frame
// to hold it.
bool ReplayRecorder::read(pin::Device device, pin::Event* event) {
    if (!pin::read(device, event)) return false;
    if (ReplayFrame* frame = current()) frame->events.push_back({device, *event});
    return true;
}

// Asked twice in a frame, the later position replaces the earlier, in keeping with the single "c"
// a frame line may have.
bool ReplayRecorder::cursorPosition(int* x, int* y) {
    if (!pin::cursorPosition(x, y)) return false;
    if (ReplayFrame* frame = current()) {
        frame->cursorKnown = true;
        frame->cursorX = *x;
        frame->cursorY = *y;
    }
    return true;
}

void ReplayRecorder::timed(int frame, int32_t durationMs) {
    (void)frame;
    started_ = true;
    // Must come before the frame's input is read, as in FrameLoop::runFrame, because current() is
    // this frame from here on. The frame number is not used, so one call per frame, in order,
    // keeps index and number in step.
    replay_.frames.push_back({});
    replay_.frames.back().durationMs = durationMs;
}

// --- playing back ------------------------------------------------------------------------

bool ReplayPlayer::connected(pin::Device device) {
    switch (device) {
        case pin::Device::Keyboard: return replay_.keyboard;
        case pin::Device::Mouse: return replay_.mouse;
        case pin::Device::Joystick: return replay_.joystick && !joystickLost_;
    }
    return false;
}

bool ReplayPlayer::read(pin::Device device, pin::Event* event) {
    // frame_ is 0 before the first beforeFrame and goes past the size once the replay is used up;
    // both mean no input.
    if (frame_ < 1 || frame_ > static_cast<int>(replay_.frames.size())) return false;
    const std::vector<ReplayEvent>& events = replay_.frames[frame_ - 1].events;
    // The devices read one after the other, each until its queue is empty: the frame's events
    // of one device, in their order.
    while (next_ < events.size() && events[next_].device != device) ++next_;
    if (next_ >= events.size()) {
        // With events k, m, k, the keyboard takes indexes 0 and 2, then gets false and next_
        // returns to 0, from where the mouse finds 1. A device asked again after its false would
        // get the same events anew, and switching devices before it would pass events over, so
        // each is to be drained once a frame.
        next_ = 0;
        // Start again for the next device; this one has no more.
        return false;
    }
    *event = events[next_++].event;
    return true;
}

bool ReplayPlayer::cursorPosition(int* x, int* y) {
    if (frame_ < 1 || frame_ > static_cast<int>(replay_.frames.size())) return false;
    const ReplayFrame& frame = replay_.frames[frame_ - 1];
    if (!frame.cursorKnown) return false;
    *x = frame.cursorX;
    *y = frame.cursorY;
    return true;
}

void ReplayPlayer::beforeFrame(int frame) {
    frame_ = frame;
    next_ = 0;
    if (frame < 1 || frame > static_cast<int>(replay_.frames.size())) return;
    const ReplayFrame& f = replay_.frames[frame - 1];
    // The conversion wraps modulo 2^32: -5 adds 4294967291, which moves the clock back by 5.
    // FrameTimer starts from 0 as now_ does, so a first frame of 1234567 is measured as just that.
    now_ += static_cast<uint32_t>(f.durationMs);
    // Never cleared again, so connected() reports the joystick gone for the rest of the play.
    if (f.joystickLost) joystickLost_ = true;
}

}  // namespace brindle
