// The input manager: keyboard, mouse and the first game controller, read once per frame
// before tick. Each key and button keeps whether it is held and whether it went down during
// this frame's update; game code reads those arrays directly.
#pragma once

#include <cstdint>

#include "platform/Input.h"

namespace platform {
class Window;
}

namespace brindle {

// The DIK_ key codes index Keyboard::keyDown and keyPressed.
using namespace platform::input::keys;

// Where the devices take their events and the cursor from: the platform's queues, unless a
// driver gives another (a recorded play, played back; the recorder, which passes the
// platform's on and writes them down).
class InputSource {
public:
    virtual ~InputSource() = default;
    virtual bool connected(platform::input::Device device) = 0;
    virtual bool read(platform::input::Device device, platform::input::Event* event) = 0;
    virtual bool cursorPosition(int* x, int* y) = 0;
};

class Keyboard {
public:
    bool setUp();
    // Clears keyPressed, then reads this frame's events.
    void update();
    void shutdown();

    bool device = false;  // the keyboard queue could be opened
    uint8_t keyDown[256] = {};     // 1 while held, as of the last event read
    uint8_t keyPressed[256] = {};  // 1 if a key-down event was read in this frame's update
    uint32_t pressedFor[256] = {};  // the Scheduler update that first follows the last press; 0: none
    // Return went down in this frame's update while an Alt key was held: a quick Alt+Enter
    // lets go of Alt within the frame, so the held state after the update cannot tell.
    bool altReturnPressed = false;
};

class Mouse {
public:
    bool setUp(platform::Window* window);
    // Follows the cursor, then reads button events.
    void update();
    void shutdown();

    bool device = false;
    platform::Window* window = nullptr;
    int32_t clientWidth = 0, clientHeight = 0;  // at set-up
    int32_t x = 0, y = 0;  // client pixels; the centre until a cursor position is known
    int32_t previousX = 0, previousY = 0;
    int32_t deltaX = 0, deltaY = 0;
    uint8_t buttonDown[3] = {};  // left, right, middle
    uint8_t buttonPressed[3] = {};
};

class Gamepad {
public:
    // The first joystick present when input started; false (and no device) when none is.
    bool setUp();
    void update();
    void shutdown();

    bool device = false;
    uint8_t up = 0, down = 0, left = 0, right = 0;  // any non-zero axis value, or the hat, is a direction
    uint8_t buttonDown[4] = {};
    uint8_t upPressed = 0, downPressed = 0, leftPressed = 0, rightPressed = 0;
    uint8_t buttonPressed[4] = {};
    // As Keyboard::pressedFor: buttons 0 to 3, then up, down, left, right.
    uint32_t pressedFor[8] = {};

private:
    void clearHeld();
    uint8_t axisHeld_[4] = {};  // up, down, left, right from the stick
    uint8_t hatHeld_[4] = {};   // the same from the first hat (the d-pad)
};

// The key a controller input stands for, so that one check serves keyboard and controller.
// Buttons are numbered as SDL's joystick layer numbers a standard pad: 0 A, 1 B, 2 X, 3 Y.
struct GamepadKeys {
    uint8_t button[4] = {DIK_SPACE, DIK_ESCAPE, DIK_Z, 0};  // 0: bound to no key
    uint8_t up = DIK_UP, down = DIK_DOWN, left = DIK_LEFT, right = DIK_RIGHT;
};

class InputManager {
public:
    // Starts the platform's input and sets up keyboard, mouse and controller, in that order,
    // whatever each one's result. False when input could not start at all.
    bool initialise(platform::Window* window);
    void shutdown();

    // Whether the key went down in this frame's update, on the keyboard or through the
    // controller input bound to it (gamepadKeys). Asked from a scheduled callback, also
    // whether it went down in a frame since that callback last ran: a node updated at 60 Hz
    // skips a frame now and then when frames are shorter, and a press made in that frame
    // must reach its next update, not vanish with the frame.
    bool keyPressed(uint8_t code) const;
    // Whether the key went down in a frame whose Scheduler update came after update `since`.
    bool pressedAfter(uint8_t code, uint32_t since) const;
    // The window's own keys, read after the frame's input update: F11 or Alt+Enter toggle
    // fullscreen. (F3, the debug text's, is the frame's: readFrameInput.)
    void handleWindowKeys();

    platform::Window* window = nullptr;
    InputSource* source = nullptr;  // not owned; the platform's queues when null
    bool directInput = false;  // the platform's input is started
    Keyboard keyboard;
    Mouse mouse;
    Gamepad gamepad;
    GamepadKeys gamepadKeys;
};

// The way to the runtime's input manager (createInputManager, engine/shell/Runtime.h); not
// owned here, null while there is none.
extern InputManager* inputManager;

}  // namespace brindle
