// Keyboard, mouse and the first joystick through DirectInput 8: buffered devices (1,000
// events each) whose events pumpEvents moves into one bounded queue per device. DirectInput's
// key codes are the DIK_ codes themselves. Scripted input (headless runs, tests) is posted to
// the thread's message queue and filed by the same pump.
#include "platform/Input.h"

#define DIRECTINPUT_VERSION 0x0800
#include <dinput.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/Platform.h"
#include "platform/common/Input.h"
#include "platform/win32/Win32.h"

namespace platform::input {
namespace {

using namespace keys;

// Key names as the SDL backend knows them (SDL's names, compared without case), so that a key
// script reads the same on every system.
constexpr std::pair<const char*, uint8_t> kKeyNames[] = {
    {"a", DIK_A}, {"b", DIK_B}, {"c", DIK_C}, {"d", DIK_D}, {"e", DIK_E}, {"f", DIK_F},
    {"g", DIK_G}, {"h", DIK_H}, {"i", DIK_I}, {"j", DIK_J}, {"k", DIK_K}, {"l", DIK_L},
    {"m", DIK_M}, {"n", DIK_N}, {"o", DIK_O}, {"p", DIK_P}, {"q", DIK_Q}, {"r", DIK_R},
    {"s", DIK_S}, {"t", DIK_T}, {"u", DIK_U}, {"v", DIK_V}, {"w", DIK_W}, {"x", DIK_X},
    {"y", DIK_Y}, {"z", DIK_Z},
    {"1", DIK_1}, {"2", DIK_2}, {"3", DIK_3}, {"4", DIK_4}, {"5", DIK_5}, {"6", DIK_6},
    {"7", DIK_7}, {"8", DIK_8}, {"9", DIK_9}, {"0", DIK_0},
    {"return", DIK_RETURN}, {"escape", DIK_ESCAPE}, {"backspace", DIK_BACK}, {"tab", DIK_TAB},
    {"space", DIK_SPACE}, {"-", DIK_MINUS}, {"=", DIK_EQUALS}, {"[", DIK_LBRACKET},
    {"]", DIK_RBRACKET}, {"\\", DIK_BACKSLASH}, {";", DIK_SEMICOLON}, {"'", DIK_APOSTROPHE},
    {"`", DIK_GRAVE}, {",", DIK_COMMA}, {".", DIK_PERIOD}, {"/", DIK_SLASH},
    {"capslock", DIK_CAPITAL},
    {"f1", DIK_F1}, {"f2", DIK_F2}, {"f3", DIK_F3}, {"f4", DIK_F4}, {"f5", DIK_F5},
    {"f6", DIK_F6}, {"f7", DIK_F7}, {"f8", DIK_F8}, {"f9", DIK_F9}, {"f10", DIK_F10},
    {"f11", DIK_F11}, {"f12", DIK_F12}, {"f13", DIK_F13}, {"f14", DIK_F14}, {"f15", DIK_F15},
    {"printscreen", DIK_SYSRQ}, {"scrolllock", DIK_SCROLL}, {"pause", DIK_PAUSE},
    {"insert", DIK_INSERT}, {"home", DIK_HOME}, {"pageup", DIK_PRIOR}, {"delete", DIK_DELETE},
    {"end", DIK_END}, {"pagedown", DIK_NEXT}, {"right", DIK_RIGHT}, {"left", DIK_LEFT},
    {"down", DIK_DOWN}, {"up", DIK_UP}, {"numlock", DIK_NUMLOCK},
    {"keypad /", DIK_DIVIDE}, {"keypad *", DIK_MULTIPLY}, {"keypad -", DIK_SUBTRACT},
    {"keypad +", DIK_ADD}, {"keypad enter", DIK_NUMPADENTER}, {"keypad 1", DIK_NUMPAD1},
    {"keypad 2", DIK_NUMPAD2}, {"keypad 3", DIK_NUMPAD3}, {"keypad 4", DIK_NUMPAD4},
    {"keypad 5", DIK_NUMPAD5}, {"keypad 6", DIK_NUMPAD6}, {"keypad 7", DIK_NUMPAD7},
    {"keypad 8", DIK_NUMPAD8}, {"keypad 9", DIK_NUMPAD9}, {"keypad 0", DIK_NUMPAD0},
    {"keypad .", DIK_DECIMAL}, {"keypad =", DIK_NUMPADEQUALS}, {"keypad ,", DIK_NUMPADCOMMA},
    {"application", DIK_APPS}, {"power", DIK_POWER}, {"sleep", DIK_SLEEP},
    {"left ctrl", DIK_LCONTROL}, {"left shift", DIK_LSHIFT}, {"left alt", DIK_LMENU},
    {"left gui", DIK_LWIN}, {"right ctrl", DIK_RCONTROL}, {"right shift", DIK_RSHIFT},
    {"right alt", DIK_RMENU}, {"right gui", DIK_RWIN},
    {"mute", DIK_MUTE}, {"volumedown", DIK_VOLUMEDOWN}, {"volumeup", DIK_VOLUMEUP},
    {"audionext", DIK_NEXTTRACK}, {"audioprev", DIK_PREVTRACK}, {"audiostop", DIK_MEDIASTOP},
    {"audioplay", DIK_PLAYPAUSE}, {"mediaselect", DIK_MEDIASELECT}, {"mail", DIK_MAIL},
    {"calculator", DIK_CALCULATOR}, {"computer", DIK_MYCOMPUTER}, {"ac search", DIK_WEBSEARCH},
    {"ac home", DIK_WEBHOME}, {"www", DIK_WEBHOME}, {"ac back", DIK_WEBBACK},
    {"ac forward", DIK_WEBFORWARD}, {"ac stop", DIK_WEBSTOP}, {"ac refresh", DIK_WEBREFRESH},
    {"ac bookmarks", DIK_WEBFAVORITES}, {"stop", DIK_STOP},
};

struct State {
    HWND window = nullptr;
    IDirectInput8W* directInput = nullptr;
    IDirectInputDevice8W* devices[3] = {};
    bool scriptedCursor = false;
    int cursorX = 0, cursorY = 0;
} gState;

void release(IDirectInputDevice8W*& device) {
    if (!device) return;
    device->Unacquire();
    device->Release();
    device = nullptr;
}

// Data format, a buffer of kQueueCapacity events, non-exclusive foreground use, acquired.
// The device stays in place when a later step fails; its reads then fail and change nothing.
bool setUp(IDirectInputDevice8W* device, const DIDATAFORMAT* format, const char* name) {
    HRESULT hr = device->SetDataFormat(format);
    if (SUCCEEDED(hr)) {
        DIPROPDWORD size{};
        size.diph.dwSize = sizeof(DIPROPDWORD);
        size.diph.dwHeaderSize = sizeof(DIPROPHEADER);
        size.diph.dwHow = DIPH_DEVICE;
        size.dwData = kQueueCapacity;
        hr = device->SetProperty(DIPROP_BUFFERSIZE, &size.diph);
    }
    if (SUCCEEDED(hr)) hr = device->SetCooperativeLevel(gState.window, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND);
    if (FAILED(hr)) {
        std::fprintf(stderr, "input: cannot set up the %s: %s\n", name, win32::describeError(hr).c_str());
        return false;
    }
    device->Acquire();  // fails while the window is in the background; the reads retry
    return true;
}

void setUpJoystick() {
    GUID instance{};
    bool found = false;
    struct Finder {
        static BOOL CALLBACK take(const DIDEVICEINSTANCEW* i, void* context) {
            auto* f = static_cast<std::pair<GUID*, bool*>*>(context);
            *f->first = i->guidInstance;
            *f->second = true;
            return DIENUM_STOP;
        }
    };
    std::pair<GUID*, bool*> context{&instance, &found};
    // Every game controller, gamepads included, as the SDL backend opens whichever comes first.
    gState.directInput->EnumDevices(DI8DEVCLASS_GAMECTRL, Finder::take, &context, DIEDFL_ATTACHEDONLY);
    if (!found) return;  // no controller: nothing to say
    IDirectInputDevice8W*& joystick = gState.devices[static_cast<int>(Device::Joystick)];
    HRESULT hr = gState.directInput->CreateDevice(instance, &joystick, nullptr);
    if (FAILED(hr)) {
        joystick = nullptr;
        std::fprintf(stderr, "input: cannot open the joystick: %s\n", win32::describeError(hr).c_str());
        return;
    }
    joystick->SetDataFormat(&c_dfDIJoystick);
    DIPROPDWORD mode{};
    mode.diph.dwSize = sizeof(DIPROPDWORD);
    mode.diph.dwHeaderSize = sizeof(DIPROPHEADER);
    mode.diph.dwHow = DIPH_DEVICE;
    mode.dwData = DIPROPAXISMODE_ABS;
    joystick->SetProperty(DIPROP_AXISMODE, &mode.diph);
    for (DWORD axis : {static_cast<DWORD>(DIJOFS_X), static_cast<DWORD>(DIJOFS_Y)}) {
        DIPROPRANGE range{};
        range.diph.dwSize = sizeof(DIPROPRANGE);
        range.diph.dwHeaderSize = sizeof(DIPROPHEADER);
        range.diph.dwHow = DIPH_BYOFFSET;
        range.diph.dwObj = axis;
        range.lMin = -1000;
        range.lMax = 1000;
        joystick->SetProperty(DIPROP_RANGE, &range.diph);
    }
    setUp(joystick, &c_dfDIJoystick, "joystick");
}

// Moves one device's buffered events into its queue: reacquires after lost input, and
// after a not-acquired report for the next pump.
void poll(Device which) {
    IDirectInputDevice8W* device = gState.devices[static_cast<int>(which)];
    if (!device) return;
    if (which == Device::Joystick) device->Poll();
    for (;;) {
        DIDEVICEOBJECTDATA data[64];
        DWORD count = 64;
        HRESULT hr = device->GetDeviceData(sizeof(DIDEVICEOBJECTDATA), data, &count, 0);
        if (hr == DIERR_INPUTLOST) {
            device->Acquire();
            count = 64;
            hr = device->GetDeviceData(sizeof(DIDEVICEOBJECTDATA), data, &count, 0);
        }
        if (FAILED(hr)) {
            if (hr == DIERR_NOTACQUIRED || hr == DIERR_INPUTLOST) device->Acquire();
            return;
        }
        for (DWORD i = 0; i < count; ++i) {
            uint32_t value = data[i].dwData;
            // A centred hat reads 0xFFFF in the low word (some drivers leave the high one 0).
            const bool hat = which == Device::Joystick && data[i].dwOfs >= kJoystickPov0 &&
                             data[i].dwOfs < kJoystickPov0 + 16;
            if (hat && (value & 0xFFFFu) == 0xFFFFu) value = kPovCentred;
            detail::file(which, data[i].dwOfs, value);
        }
        if (count < 64) return;
    }
}

}  // namespace

bool start(Window& window) {
    if (started()) stop();
    gState.window = static_cast<HWND>(window.handle());
    gState.scriptedCursor = false;
    detail::startQueues();
    // Headless runs read scripted input only, as a machine without devices would.
    if (win32::headless()) return true;
    HRESULT hr = DirectInput8Create(GetModuleHandleW(nullptr), DIRECTINPUT_VERSION, IID_IDirectInput8W,
                                    reinterpret_cast<void**>(&gState.directInput), nullptr);
    if (FAILED(hr)) {
        gState.directInput = nullptr;
        std::fprintf(stderr, "input: DirectInput 8 is unavailable: %s\n", win32::describeError(hr).c_str());
        return true;
    }
    IDirectInputDevice8W*& keyboard = gState.devices[static_cast<int>(Device::Keyboard)];
    if (SUCCEEDED(hr = gState.directInput->CreateDevice(GUID_SysKeyboard, &keyboard, nullptr)))
        setUp(keyboard, &c_dfDIKeyboard, "keyboard");
    else
        keyboard = nullptr, std::fprintf(stderr, "input: no keyboard: %s\n", win32::describeError(hr).c_str());
    IDirectInputDevice8W*& mouse = gState.devices[static_cast<int>(Device::Mouse)];
    if (SUCCEEDED(hr = gState.directInput->CreateDevice(GUID_SysMouse, &mouse, nullptr)))
        setUp(mouse, &c_dfDIMouse2, "mouse");
    else
        mouse = nullptr, std::fprintf(stderr, "input: no mouse: %s\n", win32::describeError(hr).c_str());
    setUpJoystick();
    return true;
}

void stop() {
    if (!started()) return;
    for (auto*& device : gState.devices) release(device);
    if (gState.directInput) gState.directInput->Release();
    gState.directInput = nullptr;
    gState.window = nullptr;
    gState.scriptedCursor = false;
    detail::stopQueues();
}

bool detail::joystickOpen() { return gState.devices[static_cast<int>(Device::Joystick)] != nullptr; }

bool cursorPosition(int* x, int* y) {
    if (!started()) return false;
    if (gState.scriptedCursor || win32::headless()) {
        if (!gState.scriptedCursor) return false;
        *x = gState.cursorX;
        *y = gState.cursorY;
        return true;
    }
    POINT p{};
    if (!GetCursorPos(&p) || !ScreenToClient(gState.window, &p)) return false;
    *x = p.x;
    *y = p.y;
    return true;
}

int keyCodeForName(const char* name) {
    if (!name || !*name) return -1;
    std::string lower(name);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const auto& [key, code] : kKeyNames)
        if (lower == key) return code;
    return -1;
}

std::vector<std::string> keyNames() {
    std::vector<std::string> names;
    for (const auto& [key, code] : kKeyNames) names.push_back(key);
    return names;
}

namespace {
bool post(Device device, uint32_t offset, uint32_t data) {
    const LPARAM packed = static_cast<LPARAM>((static_cast<uint64_t>(offset) << 32) | data);
    if (PostThreadMessageW(GetCurrentThreadId(), win32::kScriptedInputMessage,
                           static_cast<WPARAM>(device), packed))
        return true;
    std::fprintf(stderr, "input: cannot queue a scripted event: %s\n",
                 win32::describeError(HRESULT_FROM_WIN32(GetLastError())).c_str());
    return false;
}
}  // namespace

bool injectKey(const char* name, bool down) {
    const int code = keyCodeForName(name);
    if (code < 0) return false;
    return post(Device::Keyboard, static_cast<uint32_t>(code), down ? kDownBit : 0);
}

bool injectMouseButton(int button, bool down) {
    if (button < 0 || button > 4) return false;
    return post(Device::Mouse, kMouseButton0 + button, down ? kDownBit : 0);
}

bool injectMouseMotion(int x, int y) {
    const int dx = gState.scriptedCursor ? x - gState.cursorX : 0;
    const int dy = gState.scriptedCursor ? y - gState.cursorY : 0;
    gState.scriptedCursor = true;
    gState.cursorX = x;
    gState.cursorY = y;
    bool ok = true;
    if (dx) ok &= post(Device::Mouse, kMouseX, static_cast<uint32_t>(dx));
    if (dy) ok &= post(Device::Mouse, kMouseY, static_cast<uint32_t>(dy));
    return ok;
}

// DirectInput has no virtual devices; tests that need one run on the SDL backend.
bool attachVirtualJoystick() { return false; }
void setVirtualJoystickAxis(int, int) {}
void setVirtualJoystickButton(int, bool) {}
void setVirtualJoystickHat(int) {}
void detachVirtualJoystick() {}

}  // namespace platform::input

namespace platform::win32 {
using namespace platform::input;

void pollInputDevices() {
    if (!started()) return;
    poll(Device::Keyboard);
    poll(Device::Mouse);
    poll(Device::Joystick);
}

void fileScriptedEvent(WPARAM device, LPARAM packed) {
    if (!started() || device > 2) return;
    const auto which = static_cast<Device>(device);
    const auto offset = static_cast<uint32_t>(static_cast<uint64_t>(packed) >> 32);
    const auto data = static_cast<uint32_t>(packed);
    if (which == Device::Mouse && (offset == kMouseX || offset == kMouseY) && data == 0) return;
    platform::input::detail::file(which, offset, data);
}

}  // namespace platform::win32
