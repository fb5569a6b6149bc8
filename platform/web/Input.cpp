// Buffered keyboard, mouse and controller in the page: html5 key and mouse events, and the
// Gamepad API's first pad in its standard mapping (A, B, X, Y as buttons 0 to 3, the d-pad as
// the hat, the left stick as X and Y). Events wait in a list until pumpEvents files them into
// the device queues, so a key pressed between two frames counts in the next one, as it does
// on the other systems; scripted input takes the same path.
#include "platform/Input.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

#include "platform/Platform.h"
#include "platform/common/Input.h"
#include "platform/web/Web.h"

namespace platform::input {
namespace {

using namespace keys;

// A key's KeyboardEvent.code, the name the other systems' --press and tools know it by, and
// its scan code.
struct Key {
    const char* code;
    const char* name;
    uint8_t dik;
};

constexpr Key kKeys[] = {
    {"Escape", "Escape", DIK_ESCAPE}, {"Digit1", "1", DIK_1}, {"Digit2", "2", DIK_2}, {"Digit3", "3", DIK_3},
    {"Digit4", "4", DIK_4}, {"Digit5", "5", DIK_5}, {"Digit6", "6", DIK_6}, {"Digit7", "7", DIK_7},
    {"Digit8", "8", DIK_8}, {"Digit9", "9", DIK_9}, {"Digit0", "0", DIK_0}, {"Minus", "-", DIK_MINUS},
    {"Equal", "=", DIK_EQUALS}, {"Backspace", "Backspace", DIK_BACK}, {"Tab", "Tab", DIK_TAB},
    {"KeyQ", "Q", DIK_Q}, {"KeyW", "W", DIK_W}, {"KeyE", "E", DIK_E}, {"KeyR", "R", DIK_R},
    {"KeyT", "T", DIK_T}, {"KeyY", "Y", DIK_Y}, {"KeyU", "U", DIK_U}, {"KeyI", "I", DIK_I},
    {"KeyO", "O", DIK_O}, {"KeyP", "P", DIK_P}, {"BracketLeft", "[", DIK_LBRACKET},
    {"BracketRight", "]", DIK_RBRACKET}, {"Enter", "Return", DIK_RETURN}, {"ControlLeft", "Left Ctrl", DIK_LCONTROL},
    {"KeyA", "A", DIK_A}, {"KeyS", "S", DIK_S}, {"KeyD", "D", DIK_D}, {"KeyF", "F", DIK_F},
    {"KeyG", "G", DIK_G}, {"KeyH", "H", DIK_H}, {"KeyJ", "J", DIK_J}, {"KeyK", "K", DIK_K},
    {"KeyL", "L", DIK_L}, {"Semicolon", ";", DIK_SEMICOLON}, {"Quote", "'", DIK_APOSTROPHE},
    {"Backquote", "`", DIK_GRAVE}, {"ShiftLeft", "Left Shift", DIK_LSHIFT}, {"Backslash", "\\", DIK_BACKSLASH},
    {"KeyZ", "Z", DIK_Z}, {"KeyX", "X", DIK_X}, {"KeyC", "C", DIK_C}, {"KeyV", "V", DIK_V},
    {"KeyB", "B", DIK_B}, {"KeyN", "N", DIK_N}, {"KeyM", "M", DIK_M}, {"Comma", ",", DIK_COMMA},
    {"Period", ".", DIK_PERIOD}, {"Slash", "/", DIK_SLASH}, {"ShiftRight", "Right Shift", DIK_RSHIFT},
    {"NumpadMultiply", "Keypad *", DIK_MULTIPLY}, {"AltLeft", "Left Alt", DIK_LMENU}, {"Space", "Space", DIK_SPACE},
    {"CapsLock", "CapsLock", DIK_CAPITAL}, {"F1", "F1", DIK_F1}, {"F2", "F2", DIK_F2}, {"F3", "F3", DIK_F3},
    {"F4", "F4", DIK_F4}, {"F5", "F5", DIK_F5}, {"F6", "F6", DIK_F6}, {"F7", "F7", DIK_F7},
    {"F8", "F8", DIK_F8}, {"F9", "F9", DIK_F9}, {"F10", "F10", DIK_F10}, {"NumLock", "Numlock", DIK_NUMLOCK},
    {"ScrollLock", "ScrollLock", DIK_SCROLL}, {"Numpad7", "Keypad 7", DIK_NUMPAD7}, {"Numpad8", "Keypad 8", DIK_NUMPAD8},
    {"Numpad9", "Keypad 9", DIK_NUMPAD9}, {"NumpadSubtract", "Keypad -", DIK_SUBTRACT},
    {"Numpad4", "Keypad 4", DIK_NUMPAD4}, {"Numpad5", "Keypad 5", DIK_NUMPAD5}, {"Numpad6", "Keypad 6", DIK_NUMPAD6},
    {"NumpadAdd", "Keypad +", DIK_ADD}, {"Numpad1", "Keypad 1", DIK_NUMPAD1}, {"Numpad2", "Keypad 2", DIK_NUMPAD2},
    {"Numpad3", "Keypad 3", DIK_NUMPAD3}, {"Numpad0", "Keypad 0", DIK_NUMPAD0}, {"NumpadDecimal", "Keypad .", DIK_DECIMAL},
    {"IntlBackslash", "NonUSBackslash", DIK_OEM_102}, {"F11", "F11", DIK_F11}, {"F12", "F12", DIK_F12},
    {"IntlRo", "International1", DIK_ABNT_C1}, {"KanaMode", "International2", DIK_KANA},
    {"IntlYen", "International3", DIK_YEN}, {"Convert", "International4", DIK_CONVERT},
    {"NonConvert", "International5", DIK_NOCONVERT}, {"NumpadEqual", "Keypad =", DIK_NUMPADEQUALS},
    {"NumpadEnter", "Keypad Enter", DIK_NUMPADENTER}, {"ControlRight", "Right Ctrl", DIK_RCONTROL},
    {"NumpadComma", "Keypad ,", DIK_NUMPADCOMMA}, {"NumpadDivide", "Keypad /", DIK_DIVIDE},
    {"PrintScreen", "PrintScreen", DIK_SYSRQ}, {"AltRight", "Right Alt", DIK_RMENU}, {"Pause", "Pause", DIK_PAUSE},
    {"Home", "Home", DIK_HOME}, {"ArrowUp", "Up", DIK_UP}, {"PageUp", "PageUp", DIK_PRIOR},
    {"ArrowLeft", "Left", DIK_LEFT}, {"ArrowRight", "Right", DIK_RIGHT}, {"End", "End", DIK_END},
    {"ArrowDown", "Down", DIK_DOWN}, {"PageDown", "PageDown", DIK_NEXT}, {"Insert", "Insert", DIK_INSERT},
    {"Delete", "Delete", DIK_DELETE}, {"MetaLeft", "Left GUI", DIK_LWIN}, {"MetaRight", "Right GUI", DIK_RWIN},
    {"ContextMenu", "Menu", DIK_APPS},
};

// Keys whose browser default (scrolling, focus moves, find) would take the page from under
// the game. Everything else keeps its default: reload, the browser's own shortcuts.
bool claimed(uint8_t dik) {
    switch (dik) {
    case DIK_SPACE: case DIK_UP: case DIK_DOWN: case DIK_LEFT: case DIK_RIGHT: case DIK_PRIOR:
    case DIK_NEXT: case DIK_HOME: case DIK_END: case DIK_TAB: case DIK_BACK: case DIK_F3:
    case DIK_ESCAPE: case DIK_Z: case DIK_X:
        return true;
    default:
        return false;
    }
}

// A change waiting for pumpEvents.
struct Pending {
    Device device;
    uint32_t offset, data;
};

struct State {
    bool started = false;
    std::vector<Pending> pending;
    bool cursorKnown = false;
    int cursorX = 0, cursorY = 0;
    // The pad: the first the page sees (browsers show none until one of its buttons is pressed).
    int pad = -1;
    std::array<bool, 32> buttons{};
    uint32_t pov = kPovCentred;
    std::array<int32_t, 6> axes{};
    // The scripted pad of the tests and tools, which stands in for a real one when attached.
    bool virtualPad = false;
};

State gState;

void post(Device device, uint32_t offset, uint32_t data) {
    if (gState.started) gState.pending.push_back({device, offset, data});
}

// The table's key whose code or name (field) compares equal to text.
const Key* findKey(const char* Key::*field, int (*compare)(const char*, const char*), const char* text) {
    for (const Key& k : kKeys)
        if (compare(k.*field, text) == 0) return &k;
    return nullptr;
}

const Key* keyForCode(const char* code) { return findKey(&Key::code, std::strcmp, code); }
const Key* keyForName(const char* name) { return findKey(&Key::name, strcasecmp, name); }

EM_BOOL onKey(int type, const EmscriptenKeyboardEvent* e, void*) {
    const Key* key = keyForCode(e->code);
    if (!key) return EM_FALSE;
    // F11 and Alt+Enter belong to the page's fullscreen handler, which the browser lets ask
    // for fullscreen only in the key's own event.
    if (!e->repeat) post(Device::Keyboard, key->dik, type == EMSCRIPTEN_EVENT_KEYDOWN ? kDownBit : 0);
    if (e->ctrlKey || e->metaKey) return EM_FALSE;  // the browser's shortcuts
    return claimed(key->dik) ? EM_TRUE : EM_FALSE;
}

// The page's pixels on the canvas to the game's 800 x 600, however large the canvas is shown.
void toScreen(const EmscriptenMouseEvent* e, int* x, int* y) {
    double w = 0, h = 0;
    emscripten_get_element_css_size("#canvas", &w, &h);
    *x = w > 0 ? static_cast<int>(std::floor(e->targetX * 800.0 / w)) : static_cast<int>(e->targetX);
    *y = h > 0 ? static_cast<int>(std::floor(e->targetY * 600.0 / h)) : static_cast<int>(e->targetY);
}

int mouseButtonIndex(unsigned short button) {
    switch (button) {
    case 0: return 0;  // left
    case 2: return 1;  // right
    case 1: return 2;  // middle
    default: return button < 8 ? button : -1;
    }
}

EM_BOOL onMouse(int type, const EmscriptenMouseEvent* e, void*) {
    int x = 0, y = 0;
    toScreen(e, &x, &y);
    if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) {
        const int dx = gState.cursorKnown ? x - gState.cursorX : 0, dy = gState.cursorKnown ? y - gState.cursorY : 0;
        gState.cursorKnown = true;
        gState.cursorX = x;
        gState.cursorY = y;
        if (dx) post(Device::Mouse, kMouseX, static_cast<uint32_t>(dx));
        if (dy) post(Device::Mouse, kMouseY, static_cast<uint32_t>(dy));
        return EM_FALSE;
    }
    gState.cursorKnown = true;
    gState.cursorX = x;
    gState.cursorY = y;
    const int index = mouseButtonIndex(e->button);
    if (index >= 0) post(Device::Mouse, kMouseButton0 + index, type == EMSCRIPTEN_EVENT_MOUSEDOWN ? kDownBit : 0);
    return EM_FALSE;
}

EM_BOOL onWheel(int, const EmscriptenWheelEvent* e, void*) {
    if (e->deltaY != 0) post(Device::Mouse, kMouseWheel, static_cast<uint32_t>(e->deltaY < 0 ? 120 : -120));
    return EM_TRUE;  // the wheel over the game does not scroll the page
}

int32_t scaleAxis(double value) { return static_cast<int32_t>(std::lround(std::clamp(value, -1.0, 1.0) * 1000.0)); }

uint32_t povFor(bool up, bool right, bool down, bool left) {
    if (up && right) return 4500;
    if (right && down) return 13500;
    if (down && left) return 22500;
    if (left && up) return 31500;
    if (up) return 0;
    if (right) return 9000;
    if (down) return 18000;
    if (left) return 27000;
    return kPovCentred;
}

// clang-format off
// The page holds the pad back, as it holds back keys, until the rest of the game's data is in
// (index.html): before that a button could take the game where its files are not yet.
EM_JS(int, mimosa_pad_held, (), { return Module.mimosaHoldPad ? 1 : 0; });
// clang-format on

// The pad's state now, against what was last filed; each change becomes an event.
void pollPad() {
    if (gState.virtualPad || mimosa_pad_held()) return;
    if (emscripten_sample_gamepad_data() != EMSCRIPTEN_RESULT_SUCCESS) return;
    const int slots = emscripten_get_num_gamepads();  // slots, some of them empty
    EmscriptenGamepadEvent pad;
    if (gState.pad >= 0 && (emscripten_get_gamepad_status(gState.pad, &pad) != EMSCRIPTEN_RESULT_SUCCESS || !pad.connected)) {
        // A pad that goes sends no releases of its own: what it held is let go here.
        gState.pad = -1;
        for (size_t b = 0; b < gState.buttons.size(); ++b)
            if (gState.buttons[b]) post(Device::Joystick, kJoystickButton0 + static_cast<uint32_t>(b), 0);
        if (gState.pov != kPovCentred) post(Device::Joystick, kJoystickPov0, kPovCentred);
        for (size_t a = 0; a < gState.axes.size(); ++a)
            if (gState.axes[a]) post(Device::Joystick, kJoystickX + 4u * static_cast<uint32_t>(a), 0);
        gState.buttons.fill(false);
        gState.pov = kPovCentred;
        gState.axes.fill(0);
    }
    for (int i = 0; gState.pad < 0 && i < slots; ++i)
        if (emscripten_get_gamepad_status(i, &pad) == EMSCRIPTEN_RESULT_SUCCESS && pad.connected) gState.pad = i;
    if (gState.pad < 0 || emscripten_get_gamepad_status(gState.pad, &pad) != EMSCRIPTEN_RESULT_SUCCESS) return;
    const bool standard = std::strcmp(pad.mapping, "standard") == 0;
    auto pressed = [&pad](int b) { return b < pad.numButtons && pad.digitalButton[b]; };
    // The standard mapping's face buttons, then its shoulders and the rest, as buttons;
    // its d-pad (12 to 15) is the hat.
    for (int b = 0; b < std::min(pad.numButtons, 32); ++b) {
        if (standard && b >= 12 && b <= 15) continue;
        const bool down = pressed(b);
        if (down != gState.buttons[b]) {
            gState.buttons[b] = down;
            post(Device::Joystick, kJoystickButton0 + b, down ? kDownBit : 0);
        }
    }
    if (standard) {
        const uint32_t pov = povFor(pressed(12), pressed(15), pressed(13), pressed(14));
        if (pov != gState.pov) {
            gState.pov = pov;
            post(Device::Joystick, kJoystickPov0, pov);
        }
    }
    for (int a = 0; a < std::min(pad.numAxes, 6); ++a) {
        const int32_t v = scaleAxis(pad.axis[a]);
        if (v != gState.axes[a]) {
            gState.axes[a] = v;
            post(Device::Joystick, kJoystickX + 4u * a, static_cast<uint32_t>(v));
        }
    }
}

}  // namespace

void fileEvents() {
    if (!gState.started) return;
    pollPad();
    for (const Pending& p : gState.pending) detail::file(p.device, p.offset, p.data);
    gState.pending.clear();
}

bool start(Window& window) {
    (void)window;
    if (gState.started) return true;
    gState.started = true;
    detail::startQueues();
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, onKey);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, onKey);
    emscripten_set_mousedown_callback("#canvas", nullptr, EM_TRUE, onMouse);
    emscripten_set_mouseup_callback("#canvas", nullptr, EM_TRUE, onMouse);
    emscripten_set_mousemove_callback("#canvas", nullptr, EM_TRUE, onMouse);
    emscripten_set_wheel_callback("#canvas", nullptr, EM_TRUE, onWheel);
    return true;
}

void stop() {
    if (!gState.started) return;
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
    emscripten_set_mousedown_callback("#canvas", nullptr, EM_TRUE, nullptr);
    emscripten_set_mouseup_callback("#canvas", nullptr, EM_TRUE, nullptr);
    emscripten_set_mousemove_callback("#canvas", nullptr, EM_TRUE, nullptr);
    emscripten_set_wheel_callback("#canvas", nullptr, EM_TRUE, nullptr);
    gState.started = false;
    gState.pending.clear();
    detail::stopQueues();
    gState.pad = -1;
    gState.buttons.fill(false);
    gState.pov = kPovCentred;
    gState.axes.fill(0);
}

// The joystick is the page's Gamepad API, readable all along: browsers show a pad only once
// one of its buttons has been pressed on the page, long after start-up has looked for one, so
// the first pad the page sees is read whenever it comes (and let go of when it goes).
bool detail::joystickOpen() { return true; }

bool cursorPosition(int* x, int* y) {
    if (!gState.started || !gState.cursorKnown) return false;
    *x = gState.cursorX;
    *y = gState.cursorY;
    return true;
}

int keyCodeForName(const char* name) {
    if (!name || !*name) return -1;
    const Key* key = keyForName(name);
    return key ? key->dik : -1;
}

std::vector<std::string> keyNames() {
    std::vector<const Key*> keys;
    for (const Key& k : kKeys) keys.push_back(&k);
    std::stable_sort(keys.begin(), keys.end(), [](const Key* a, const Key* b) { return a->dik < b->dik; });
    std::vector<std::string> names;
    for (const Key* k : keys) names.emplace_back(k->name);
    return names;
}

bool injectKey(const char* name, bool down) {
    const Key* key = name ? keyForName(name) : nullptr;
    if (!key || !gState.started) return false;
    post(Device::Keyboard, key->dik, down ? kDownBit : 0);
    return true;
}

bool injectMouseButton(int button, bool down) {
    if (button < 0 || button > 2 || !gState.started) return false;
    post(Device::Mouse, kMouseButton0 + static_cast<uint32_t>(button), down ? kDownBit : 0);
    return true;
}

bool injectMouseMotion(int x, int y) {
    if (!gState.started) return false;
    const int dx = gState.cursorKnown ? x - gState.cursorX : 0, dy = gState.cursorKnown ? y - gState.cursorY : 0;
    gState.cursorKnown = true;
    gState.cursorX = x;
    gState.cursorY = y;
    if (dx) post(Device::Mouse, kMouseX, static_cast<uint32_t>(dx));
    if (dy) post(Device::Mouse, kMouseY, static_cast<uint32_t>(dy));
    return true;
}

bool attachVirtualJoystick() {
    gState.virtualPad = true;
    return true;
}

void setVirtualJoystickAxis(int axis, int value) {
    if (gState.virtualPad && axis >= 0 && axis < 2)
        post(Device::Joystick, kJoystickX + 4u * static_cast<uint32_t>(axis),
             static_cast<uint32_t>(scaleAxis(value / 32767.0)));
}

void setVirtualJoystickButton(int button, bool down) {
    if (gState.virtualPad && button >= 0 && button < 4)
        post(Device::Joystick, kJoystickButton0 + static_cast<uint32_t>(button), down ? kDownBit : 0);
}

void setVirtualJoystickHat(int pov) {
    if (gState.virtualPad) post(Device::Joystick, kJoystickPov0, pov < 0 ? kPovCentred : static_cast<uint32_t>(pov));
}

void detachVirtualJoystick() { gState.virtualPad = false; }

}  // namespace platform::input

namespace platform::web {

void fileInputEvents() { input::fileEvents(); }

}  // namespace platform::web
