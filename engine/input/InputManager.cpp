// Keyboard, mouse and controller state from the platform's buffered events, once per frame.
#include "engine/input/InputManager.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/action/Scheduler.h"
#include "engine/core/EngineContext.h"
#include "platform/Platform.h"

namespace brindle {

namespace pin = platform::input;

InputManager* inputManager = nullptr;

namespace {

bool isDown(uint32_t data) { return (data & pin::kDownBit) != 0; }

// A press read now is news to every callback that has not run in the coming update: the
// input is read before the frame's tick.
// The platform's own queues and cursor.
class PlatformInput final : public InputSource {
public:
    bool connected(pin::Device device) override { return pin::connected(device); }
    bool read(pin::Device device, pin::Event* event) override { return pin::read(device, event); }
    bool cursorPosition(int* x, int* y) override { return pin::cursorPosition(x, y); }
};

InputSource& source() {
    static PlatformInput platformInput;
    return inputManager && inputManager->source ? *inputManager->source : platformInput;
}

uint32_t comingUpdate() {
    return engineContext && engineContext->scheduler ? engineContext->scheduler->updates + 1 : 1;
}
}  // namespace

// --- Keyboard --------------------------------------------------------------------------

bool Keyboard::setUp() {
    device = source().connected(pin::Device::Keyboard);
    return device;
}

void Keyboard::update() {
    std::memset(keyPressed, 0, sizeof keyPressed);
    altReturnPressed = false;
    if (!device) return;
    pin::Event event;
    while (source().read(pin::Device::Keyboard, &event)) {
        if (event.offset > 255) continue;
        if (event.offset == DIK_RETURN && isDown(event.data) && (keyDown[DIK_LMENU] || keyDown[DIK_RMENU]))
            altReturnPressed = true;
        keyDown[event.offset] = isDown(event.data) ? 1 : 0;
        if (isDown(event.data)) {
            keyPressed[event.offset] = 1;
            pressedFor[event.offset] = comingUpdate();
        }
    }
}

void Keyboard::shutdown() {
    device = false;
    std::memset(keyDown, 0, sizeof keyDown);
    std::memset(keyPressed, 0, sizeof keyPressed);
    std::memset(pressedFor, 0, sizeof pressedFor);
    altReturnPressed = false;
}

// --- Mouse -----------------------------------------------------------------------------

bool Mouse::setUp(platform::Window* w) {
    window = w;
    if (window) window->clientSize(&clientWidth, &clientHeight);
    x = clientWidth / 2;
    y = clientHeight / 2;
    device = source().connected(pin::Device::Mouse);
    return device;
}

void Mouse::update() {
    std::memset(buttonPressed, 0, sizeof buttonPressed);
    // Without a known cursor (headless, before any scripted motion) the position stays
    // where it is, the centre at first.
    int newX = x, newY = y;
    source().cursorPosition(&newX, &newY);
    previousX = x;
    previousY = y;
    x = newX;
    y = newY;
    deltaX = x - previousX;
    deltaY = y - previousY;
    if (!device) return;
    pin::Event event;
    while (source().read(pin::Device::Mouse, &event)) {
        // Movement is taken from the cursor above; only the three buttons count here.
        if (event.offset < pin::kMouseButton0 || event.offset > pin::kMouseButton0 + 2) continue;
        const uint32_t button = event.offset - pin::kMouseButton0;
        buttonDown[button] = isDown(event.data) ? 1 : 0;
        if (isDown(event.data)) buttonPressed[button] = 1;
    }
}

void Mouse::shutdown() {
    device = false;
    x = y = previousX = previousY = deltaX = deltaY = 0;
    std::memset(buttonDown, 0, sizeof buttonDown);
    std::memset(buttonPressed, 0, sizeof buttonPressed);
}

// --- Gamepad ---------------------------------------------------------------------------

bool Gamepad::setUp() {
    device = source().connected(pin::Device::Joystick);
    return device;
}

void Gamepad::update() {
    if (!device) return;
    upPressed = downPressed = leftPressed = rightPressed = 0;
    std::memset(buttonPressed, 0, sizeof buttonPressed);
    pin::Event event;
    while (source().read(pin::Device::Joystick, &event)) {
        const auto value = static_cast<int32_t>(event.data);
        if (event.offset == pin::kJoystickX) {
            axisHeld_[2] = value < 0;
            axisHeld_[3] = value > 0;
            if (value < 0) leftPressed = 1;
            if (value > 0) rightPressed = 1;
        } else if (event.offset == pin::kJoystickY) {
            axisHeld_[0] = value < 0;
            axisHeld_[1] = value > 0;
            if (value < 0) upPressed = 1;
            if (value > 0) downPressed = 1;
        } else if (event.offset == pin::kJoystickPov0) {
            // The hat reports a change only, so a direction it newly holds is a press.
            const bool centred = event.data == pin::kPovCentred;
            const uint32_t pov = event.data % 36000;
            const bool hat[4] = {!centred && (pov >= 31500 || pov <= 4500),
                                 !centred && pov >= 13500 && pov <= 22500,
                                 !centred && pov >= 22500 && pov <= 31500,
                                 !centred && pov >= 4500 && pov <= 13500};
            uint8_t* pressed[4] = {&upPressed, &downPressed, &leftPressed, &rightPressed};
            for (int i = 0; i < 4; ++i) {
                if (hat[i] && !hatHeld_[i]) *pressed[i] = 1;
                hatHeld_[i] = hat[i];
            }
        } else if (event.offset >= pin::kJoystickButton0 && event.offset < pin::kJoystickButton0 + 4) {
            const uint32_t button = event.offset - pin::kJoystickButton0;
            buttonDown[button] = isDown(event.data) ? 1 : 0;
            if (isDown(event.data)) buttonPressed[button] = 1;
        }
    }
    const uint8_t pressed[8] = {buttonPressed[0], buttonPressed[1], buttonPressed[2], buttonPressed[3],
                                upPressed,        downPressed,      leftPressed,      rightPressed};
    for (int i = 0; i < 8; ++i)
        if (pressed[i]) pressedFor[i] = comingUpdate();
    up = axisHeld_[0] | hatHeld_[0];
    down = axisHeld_[1] | hatHeld_[1];
    left = axisHeld_[2] | hatHeld_[2];
    right = axisHeld_[3] | hatHeld_[3];
    // A controller pulled out sends no release events: let go of what it held, so that no
    // direction or button stays down for the rest of the run.
    if (!source().connected(pin::Device::Joystick)) {
        clearHeld();
        device = false;
    }
}

void Gamepad::clearHeld() {
    up = down = left = right = 0;
    std::memset(axisHeld_, 0, sizeof axisHeld_);
    std::memset(hatHeld_, 0, sizeof hatHeld_);
    std::memset(buttonDown, 0, sizeof buttonDown);
}

void Gamepad::shutdown() {
    device = false;
    clearHeld();
    upPressed = downPressed = leftPressed = rightPressed = 0;
    std::memset(buttonPressed, 0, sizeof buttonPressed);
    std::memset(pressedFor, 0, sizeof pressedFor);
}

// --- InputManager ----------------------------------------------------------------------

bool InputManager::initialise(platform::Window* w) {
    if (directInput) shutdown();
    window = w;
    if (!window || !pin::start(*window)) return false;
    directInput = true;
    keyboard.setUp();
    mouse.setUp(window);
    gamepad.setUp();
    return true;
}

void InputManager::shutdown() {
    keyboard.shutdown();
    mouse.shutdown();
    gamepad.shutdown();
    if (directInput) pin::stop();
    directInput = false;
}

bool InputManager::keyPressed(uint8_t code) const {
    if (code == 0) return false;
    const Scheduler* scheduler = engineContext ? engineContext->scheduler.get() : nullptr;
    if (scheduler && scheduler->running && pressedAfter(code, scheduler->running->lastUpdate)) return true;
    if (keyboard.keyPressed[code]) return true;
    for (int b = 0; b < 4; ++b)
        if (gamepadKeys.button[b] == code && gamepad.buttonPressed[b]) return true;
    return (gamepadKeys.up == code && gamepad.upPressed) || (gamepadKeys.down == code && gamepad.downPressed) ||
           (gamepadKeys.left == code && gamepad.leftPressed) || (gamepadKeys.right == code && gamepad.rightPressed);
}

bool InputManager::pressedAfter(uint8_t code, uint32_t since) const {
    if (code == 0) return false;
    if (keyboard.pressedFor[code] > since) return true;
    for (int b = 0; b < 4; ++b)
        if (gamepadKeys.button[b] == code && gamepad.pressedFor[b] > since) return true;
    const uint8_t directions[4] = {gamepadKeys.up, gamepadKeys.down, gamepadKeys.left, gamepadKeys.right};
    for (int d = 0; d < 4; ++d)
        if (directions[d] == code && gamepad.pressedFor[4 + d] > since) return true;
    return false;
}

void InputManager::handleWindowKeys() {
    if (window && (keyboard.keyPressed[DIK_F11] || keyboard.altReturnPressed)) {
        std::string error;
        const bool on = !window->fullscreen();
        if (!window->setFullscreen(on, &error))
            std::fprintf(stderr, "window: cannot %s fullscreen: %s\n", on ? "enter" : "leave", error.c_str());
    }
}

}  // namespace brindle
