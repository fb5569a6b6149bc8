// Keyboard, mouse and joystick as buffered devices: pumpEvents files the system's events into
// one bounded queue per device, keys carry DIK_ key codes (the PC keyboard's scan codes) and
// the engine reads the queues once per frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {
class Window;
}

namespace platform::input {

// Key codes of the standard keyboard layout, indexed by scan code.
namespace keys {
enum : uint8_t {
    DIK_ESCAPE = 0x01, DIK_1 = 0x02, DIK_2 = 0x03, DIK_3 = 0x04, DIK_4 = 0x05, DIK_5 = 0x06,
    DIK_6 = 0x07, DIK_7 = 0x08, DIK_8 = 0x09, DIK_9 = 0x0A, DIK_0 = 0x0B, DIK_MINUS = 0x0C,
    DIK_EQUALS = 0x0D, DIK_BACK = 0x0E, DIK_TAB = 0x0F,
    DIK_Q = 0x10, DIK_W = 0x11, DIK_E = 0x12, DIK_R = 0x13, DIK_T = 0x14, DIK_Y = 0x15,
    DIK_U = 0x16, DIK_I = 0x17, DIK_O = 0x18, DIK_P = 0x19, DIK_LBRACKET = 0x1A,
    DIK_RBRACKET = 0x1B, DIK_RETURN = 0x1C, DIK_LCONTROL = 0x1D,
    DIK_A = 0x1E, DIK_S = 0x1F, DIK_D = 0x20, DIK_F = 0x21, DIK_G = 0x22, DIK_H = 0x23,
    DIK_J = 0x24, DIK_K = 0x25, DIK_L = 0x26, DIK_SEMICOLON = 0x27, DIK_APOSTROPHE = 0x28,
    DIK_GRAVE = 0x29, DIK_LSHIFT = 0x2A, DIK_BACKSLASH = 0x2B,
    DIK_Z = 0x2C, DIK_X = 0x2D, DIK_C = 0x2E, DIK_V = 0x2F, DIK_B = 0x30, DIK_N = 0x31,
    DIK_M = 0x32, DIK_COMMA = 0x33, DIK_PERIOD = 0x34, DIK_SLASH = 0x35, DIK_RSHIFT = 0x36,
    DIK_MULTIPLY = 0x37, DIK_LMENU = 0x38, DIK_SPACE = 0x39, DIK_CAPITAL = 0x3A,
    DIK_F1 = 0x3B, DIK_F2 = 0x3C, DIK_F3 = 0x3D, DIK_F4 = 0x3E, DIK_F5 = 0x3F, DIK_F6 = 0x40,
    DIK_F7 = 0x41, DIK_F8 = 0x42, DIK_F9 = 0x43, DIK_F10 = 0x44, DIK_NUMLOCK = 0x45,
    DIK_SCROLL = 0x46, DIK_NUMPAD7 = 0x47, DIK_NUMPAD8 = 0x48, DIK_NUMPAD9 = 0x49,
    DIK_SUBTRACT = 0x4A, DIK_NUMPAD4 = 0x4B, DIK_NUMPAD5 = 0x4C, DIK_NUMPAD6 = 0x4D,
    DIK_ADD = 0x4E, DIK_NUMPAD1 = 0x4F, DIK_NUMPAD2 = 0x50, DIK_NUMPAD3 = 0x51,
    DIK_NUMPAD0 = 0x52, DIK_DECIMAL = 0x53, DIK_OEM_102 = 0x56, DIK_F11 = 0x57, DIK_F12 = 0x58,
    DIK_F13 = 0x64, DIK_F14 = 0x65, DIK_F15 = 0x66, DIK_KANA = 0x70, DIK_ABNT_C1 = 0x73,
    DIK_CONVERT = 0x79, DIK_NOCONVERT = 0x7B, DIK_YEN = 0x7D, DIK_ABNT_C2 = 0x7E,
    DIK_NUMPADEQUALS = 0x8D, DIK_PREVTRACK = 0x90, DIK_STOP = 0x95, DIK_NEXTTRACK = 0x99,
    DIK_NUMPADENTER = 0x9C, DIK_RCONTROL = 0x9D, DIK_MUTE = 0xA0, DIK_CALCULATOR = 0xA1,
    DIK_PLAYPAUSE = 0xA2, DIK_MEDIASTOP = 0xA4, DIK_VOLUMEDOWN = 0xAE, DIK_VOLUMEUP = 0xB0,
    DIK_WEBHOME = 0xB2, DIK_NUMPADCOMMA = 0xB3, DIK_DIVIDE = 0xB5, DIK_SYSRQ = 0xB7,
    DIK_RMENU = 0xB8, DIK_PAUSE = 0xC5, DIK_HOME = 0xC7, DIK_UP = 0xC8, DIK_PRIOR = 0xC9,
    DIK_LEFT = 0xCB, DIK_RIGHT = 0xCD, DIK_END = 0xCF, DIK_DOWN = 0xD0, DIK_NEXT = 0xD1,
    DIK_INSERT = 0xD2, DIK_DELETE = 0xD3, DIK_LWIN = 0xDB, DIK_RWIN = 0xDC, DIK_APPS = 0xDD,
    DIK_POWER = 0xDE, DIK_SLEEP = 0xDF, DIK_WEBSEARCH = 0xE5, DIK_WEBFAVORITES = 0xE6,
    DIK_WEBREFRESH = 0xE7, DIK_WEBSTOP = 0xE8, DIK_WEBFORWARD = 0xE9, DIK_WEBBACK = 0xEA,
    DIK_MYCOMPUTER = 0xEB, DIK_MAIL = 0xEC, DIK_MEDIASELECT = 0xED,
};
}  // namespace keys

enum class Device { Keyboard, Mouse, Joystick };

// One buffered event. For the keyboard `offset` is the DIK_ code and bit 7 of `data` is set
// while the key is down. Mouse and joystick use the offsets below: buttons carry bit 7 of
// `data` for down; mouse axes carry the relative movement; joystick axes the position,
// scaled to -1000..1000; the point-of-view hat (the d-pad) its direction in hundredths of a
// degree clockwise from up, or kPovCentred.
struct Event {
    uint32_t offset = 0;
    uint32_t data = 0;
};

constexpr uint32_t kMouseX = 0, kMouseY = 4, kMouseWheel = 8, kMouseButton0 = 12;  // +n: button n
constexpr uint32_t kJoystickX = 0, kJoystickY = 4, kJoystickButton0 = 48;         // +n: button n
constexpr uint32_t kJoystickPov0 = 32;  // the first hat; +4n: hat n
constexpr uint32_t kPovCentred = 0xFFFFFFFFu;
constexpr uint32_t kDownBit = 0x80;
// Events each device buffers between two reads; later events are dropped and counted.
constexpr size_t kQueueCapacity = 1000;

// Starts filing events (and opens the first joystick present now; one attached later is not
// seen). The window gives the mouse its client area.
// Returns false when input cannot start.
bool start(Window& window);
// Stops filing, closes the joystick and empties every queue.
void stop();
bool started();

// Whether the device can be read: keyboard and mouse once started; the joystick while the
// one found at start is still attached.
bool connected(Device device);
// Takes the oldest buffered event; false when the queue is empty or the device is absent.
bool read(Device device, Event* event);
// Events lost to a full queue since start.
uint64_t droppedEvents(Device device);

// The cursor in client pixels of the window, unclamped: the system cursor's position less
// the window's, wherever the cursor is, from the first frame on. Where the video driver has
// no system pointer (dummy, offscreen: headless), the position the last motion event gave,
// and false until one came.
bool cursorPosition(int* x, int* y);

// The DIK_ code of the key of this name ("space", "z", "Left Shift", compared without case),
// or -1 when the name is unknown or the key has no code on the standard keyboard. Every
// backend takes the same names.
int keyCodeForName(const char* name);
// The names keyCodeForName accepts, for a listing: one per key.
std::vector<std::string> keyNames();

// Scripted input, through the system's own event queue where it has one, so that it takes
// the path a real event takes: the next pumpEvents files it. False when the name or the event
// is refused.
bool injectKey(const char* name, bool down);
bool injectMouseButton(int button, bool down);  // 0 left, 1 right, 2 middle
bool injectMouseMotion(int x, int y);

// A virtual joystick for tests (two axes, four buttons, one hat); attach it before start() so that
// start() finds it. Axis values run -32768..32767. False where the backend has none.
bool attachVirtualJoystick();
void setVirtualJoystickAxis(int axis, int value);
void setVirtualJoystickButton(int button, bool down);
// pov: hundredths of a degree clockwise from up (0, 9000, 18000, 27000) or -1 for centred.
void setVirtualJoystickHat(int pov);
void detachVirtualJoystick();

}  // namespace platform::input
