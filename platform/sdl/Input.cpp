// Buffered keyboard, mouse and joystick over SDL2's events: the scancode table, the
// per-device queues pumpEvents fills, the cursor, the first joystick and scripted input.
#include "platform/Input.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/Platform.h"
#include "platform/common/Input.h"
#include "platform/sdl/Events.h"

namespace platform::input {
namespace {

using namespace keys;

// SDL scancodes (USB usage numbers) of the standard keyboard and their scan codes. Keys the
// PC keyboard has no code for are left out and their events ignored.
constexpr std::pair<SDL_Scancode, uint8_t> kScancodeTable[] = {
    {SDL_SCANCODE_A, DIK_A}, {SDL_SCANCODE_B, DIK_B}, {SDL_SCANCODE_C, DIK_C},
    {SDL_SCANCODE_D, DIK_D}, {SDL_SCANCODE_E, DIK_E}, {SDL_SCANCODE_F, DIK_F},
    {SDL_SCANCODE_G, DIK_G}, {SDL_SCANCODE_H, DIK_H}, {SDL_SCANCODE_I, DIK_I},
    {SDL_SCANCODE_J, DIK_J}, {SDL_SCANCODE_K, DIK_K}, {SDL_SCANCODE_L, DIK_L},
    {SDL_SCANCODE_M, DIK_M}, {SDL_SCANCODE_N, DIK_N}, {SDL_SCANCODE_O, DIK_O},
    {SDL_SCANCODE_P, DIK_P}, {SDL_SCANCODE_Q, DIK_Q}, {SDL_SCANCODE_R, DIK_R},
    {SDL_SCANCODE_S, DIK_S}, {SDL_SCANCODE_T, DIK_T}, {SDL_SCANCODE_U, DIK_U},
    {SDL_SCANCODE_V, DIK_V}, {SDL_SCANCODE_W, DIK_W}, {SDL_SCANCODE_X, DIK_X},
    {SDL_SCANCODE_Y, DIK_Y}, {SDL_SCANCODE_Z, DIK_Z},
    {SDL_SCANCODE_1, DIK_1}, {SDL_SCANCODE_2, DIK_2}, {SDL_SCANCODE_3, DIK_3},
    {SDL_SCANCODE_4, DIK_4}, {SDL_SCANCODE_5, DIK_5}, {SDL_SCANCODE_6, DIK_6},
    {SDL_SCANCODE_7, DIK_7}, {SDL_SCANCODE_8, DIK_8}, {SDL_SCANCODE_9, DIK_9},
    {SDL_SCANCODE_0, DIK_0},
    {SDL_SCANCODE_RETURN, DIK_RETURN}, {SDL_SCANCODE_ESCAPE, DIK_ESCAPE},
    {SDL_SCANCODE_BACKSPACE, DIK_BACK}, {SDL_SCANCODE_TAB, DIK_TAB},
    {SDL_SCANCODE_SPACE, DIK_SPACE}, {SDL_SCANCODE_MINUS, DIK_MINUS},
    {SDL_SCANCODE_EQUALS, DIK_EQUALS}, {SDL_SCANCODE_LEFTBRACKET, DIK_LBRACKET},
    {SDL_SCANCODE_RIGHTBRACKET, DIK_RBRACKET}, {SDL_SCANCODE_BACKSLASH, DIK_BACKSLASH},
    // The ISO key left of Enter sends the same scan code as the US backslash key.
    {SDL_SCANCODE_NONUSHASH, DIK_BACKSLASH},
    {SDL_SCANCODE_SEMICOLON, DIK_SEMICOLON}, {SDL_SCANCODE_APOSTROPHE, DIK_APOSTROPHE},
    {SDL_SCANCODE_GRAVE, DIK_GRAVE}, {SDL_SCANCODE_COMMA, DIK_COMMA},
    {SDL_SCANCODE_PERIOD, DIK_PERIOD}, {SDL_SCANCODE_SLASH, DIK_SLASH},
    {SDL_SCANCODE_CAPSLOCK, DIK_CAPITAL},
    {SDL_SCANCODE_F1, DIK_F1}, {SDL_SCANCODE_F2, DIK_F2}, {SDL_SCANCODE_F3, DIK_F3},
    {SDL_SCANCODE_F4, DIK_F4}, {SDL_SCANCODE_F5, DIK_F5}, {SDL_SCANCODE_F6, DIK_F6},
    {SDL_SCANCODE_F7, DIK_F7}, {SDL_SCANCODE_F8, DIK_F8}, {SDL_SCANCODE_F9, DIK_F9},
    {SDL_SCANCODE_F10, DIK_F10}, {SDL_SCANCODE_F11, DIK_F11}, {SDL_SCANCODE_F12, DIK_F12},
    {SDL_SCANCODE_F13, DIK_F13}, {SDL_SCANCODE_F14, DIK_F14}, {SDL_SCANCODE_F15, DIK_F15},
    {SDL_SCANCODE_PRINTSCREEN, DIK_SYSRQ}, {SDL_SCANCODE_SCROLLLOCK, DIK_SCROLL},
    {SDL_SCANCODE_PAUSE, DIK_PAUSE}, {SDL_SCANCODE_INSERT, DIK_INSERT},
    {SDL_SCANCODE_HOME, DIK_HOME}, {SDL_SCANCODE_PAGEUP, DIK_PRIOR},
    {SDL_SCANCODE_DELETE, DIK_DELETE}, {SDL_SCANCODE_END, DIK_END},
    {SDL_SCANCODE_PAGEDOWN, DIK_NEXT}, {SDL_SCANCODE_RIGHT, DIK_RIGHT},
    {SDL_SCANCODE_LEFT, DIK_LEFT}, {SDL_SCANCODE_DOWN, DIK_DOWN}, {SDL_SCANCODE_UP, DIK_UP},
    {SDL_SCANCODE_NUMLOCKCLEAR, DIK_NUMLOCK}, {SDL_SCANCODE_KP_DIVIDE, DIK_DIVIDE},
    {SDL_SCANCODE_KP_MULTIPLY, DIK_MULTIPLY}, {SDL_SCANCODE_KP_MINUS, DIK_SUBTRACT},
    {SDL_SCANCODE_KP_PLUS, DIK_ADD}, {SDL_SCANCODE_KP_ENTER, DIK_NUMPADENTER},
    {SDL_SCANCODE_KP_1, DIK_NUMPAD1}, {SDL_SCANCODE_KP_2, DIK_NUMPAD2},
    {SDL_SCANCODE_KP_3, DIK_NUMPAD3}, {SDL_SCANCODE_KP_4, DIK_NUMPAD4},
    {SDL_SCANCODE_KP_5, DIK_NUMPAD5}, {SDL_SCANCODE_KP_6, DIK_NUMPAD6},
    {SDL_SCANCODE_KP_7, DIK_NUMPAD7}, {SDL_SCANCODE_KP_8, DIK_NUMPAD8},
    {SDL_SCANCODE_KP_9, DIK_NUMPAD9}, {SDL_SCANCODE_KP_0, DIK_NUMPAD0},
    {SDL_SCANCODE_KP_PERIOD, DIK_DECIMAL}, {SDL_SCANCODE_KP_EQUALS, DIK_NUMPADEQUALS},
    {SDL_SCANCODE_KP_COMMA, DIK_NUMPADCOMMA}, {SDL_SCANCODE_NONUSBACKSLASH, DIK_OEM_102},
    {SDL_SCANCODE_APPLICATION, DIK_APPS}, {SDL_SCANCODE_POWER, DIK_POWER},
    {SDL_SCANCODE_SLEEP, DIK_SLEEP},
    {SDL_SCANCODE_LCTRL, DIK_LCONTROL}, {SDL_SCANCODE_LSHIFT, DIK_LSHIFT},
    {SDL_SCANCODE_LALT, DIK_LMENU}, {SDL_SCANCODE_LGUI, DIK_LWIN},
    {SDL_SCANCODE_RCTRL, DIK_RCONTROL}, {SDL_SCANCODE_RSHIFT, DIK_RSHIFT},
    {SDL_SCANCODE_RALT, DIK_RMENU}, {SDL_SCANCODE_RGUI, DIK_RWIN},
    // Japanese and Brazilian keys.
    {SDL_SCANCODE_INTERNATIONAL1, DIK_ABNT_C1}, {SDL_SCANCODE_INTERNATIONAL2, DIK_KANA},
    {SDL_SCANCODE_INTERNATIONAL3, DIK_YEN}, {SDL_SCANCODE_INTERNATIONAL4, DIK_CONVERT},
    {SDL_SCANCODE_INTERNATIONAL5, DIK_NOCONVERT},
    // Media and browser keys.
    {SDL_SCANCODE_MUTE, DIK_MUTE}, {SDL_SCANCODE_VOLUMEDOWN, DIK_VOLUMEDOWN},
    {SDL_SCANCODE_VOLUMEUP, DIK_VOLUMEUP}, {SDL_SCANCODE_AUDIONEXT, DIK_NEXTTRACK},
    {SDL_SCANCODE_AUDIOPREV, DIK_PREVTRACK}, {SDL_SCANCODE_AUDIOSTOP, DIK_MEDIASTOP},
    {SDL_SCANCODE_AUDIOPLAY, DIK_PLAYPAUSE}, {SDL_SCANCODE_MEDIASELECT, DIK_MEDIASELECT},
    {SDL_SCANCODE_MAIL, DIK_MAIL}, {SDL_SCANCODE_CALCULATOR, DIK_CALCULATOR},
    {SDL_SCANCODE_COMPUTER, DIK_MYCOMPUTER}, {SDL_SCANCODE_AC_SEARCH, DIK_WEBSEARCH},
    {SDL_SCANCODE_AC_HOME, DIK_WEBHOME}, {SDL_SCANCODE_WWW, DIK_WEBHOME},
    {SDL_SCANCODE_AC_BACK, DIK_WEBBACK}, {SDL_SCANCODE_AC_FORWARD, DIK_WEBFORWARD},
    {SDL_SCANCODE_AC_STOP, DIK_WEBSTOP}, {SDL_SCANCODE_AC_REFRESH, DIK_WEBREFRESH},
    {SDL_SCANCODE_AC_BOOKMARKS, DIK_WEBFAVORITES}, {SDL_SCANCODE_STOP, DIK_STOP},
};

// Spreads the pair list into an array indexed by scancode, built once on the first call. Scancodes
// missing from the list keep the zero they start with, and zero is what keyCodeFor's callers read
// as no key.
const std::array<uint8_t, SDL_NUM_SCANCODES>& scancodeToKeyCode() {
    static const auto table = [] {
        std::array<uint8_t, SDL_NUM_SCANCODES> t{};
        for (const auto& [scancode, code] : kScancodeTable) t[scancode] = code;
        return t;
    }();
    return table;
}

// The range check comes before the lookup because the scancode is used directly as an array index.
// Zero means both out of range and not in the table; handleEvent ignores such keys and
// keyCodeForName turns the zero into -1.
uint8_t keyCodeFor(SDL_Scancode scancode) {
    if (scancode < 0 || scancode >= SDL_NUM_SCANCODES) return 0;
    return scancodeToKeyCode()[scancode];
}

// One instance serves the whole module. start() and stop() manage the window, the joystick and the
// cursor fields; the virtual fields belong to attachVirtualJoystick and detachVirtualJoystick and
// outlast a stop().
struct State {
    SDL_Window* window = nullptr;
    // Set only when start() got the joystick subsystem, so that stop() gives back exactly the
    // reference it took. SDL counts these references.
    bool joystickSubsystem = false;
    SDL_Joystick* joystick = nullptr;
    // Joystick events are matched against this instance id. It is -1 whenever no joystick is open,
    // which no SDL device uses.
    SDL_JoystickID joystickId = -1;
    // False until a motion or button event has arrived since start(); before that cursorX and
    // cursorY mean nothing.
    bool cursorKnown = false;
    int cursorX = 0, cursorY = 0;
    // The test double.
    int virtualIndex = -1;
    // Used to set the scripted values. It is opened apart from the joystick field, even when both
    // refer to the same device; SDL counts the opens, so each needs its own close.
    SDL_Joystick* virtualHandle = nullptr;
} gState;

using detail::file;

// SDL numbers buttons left 1, middle 2, right 3, X1 4, X2 5; the mouse data format numbers
// them left 0, right 1, middle 2, then the extra buttons.
int mouseButtonIndex(uint8_t sdlButton) {
    switch (sdlButton) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    case SDL_BUTTON_X1: return 3;
    case SDL_BUTTON_X2: return 4;
    }
    // Any further button has no place in the data format; handleEvent drops it on seeing -1.
    return -1;
}

// The inverse of mouseButtonIndex. SDL numbers its buttons from 1, so 0 is free to mean an index
// outside 0..4, and injectMouseButton refuses it.
uint8_t sdlMouseButton(int index) {
    static constexpr uint8_t kButtons[] = {SDL_BUTTON_LEFT, SDL_BUTTON_RIGHT, SDL_BUTTON_MIDDLE,
                                           SDL_BUTTON_X1, SDL_BUTTON_X2};
    return index >= 0 && index < 5 ? kButtons[index] : 0;
}

// -32768..32767 onto the -1000..1000 range the engine asks for.
int32_t scaleAxis(int16_t value) {
    // The multiplication is done in 32 bits, and the division truncates toward zero: 16384 gives
    // 500, -32768 gives -1000, and anything from -32 to 32 gives 0.
    return std::clamp(static_cast<int32_t>(value) * 1000 / 32767, -1000, 1000);
}

// SDL's hat bits onto the point-of-view angle, diagonals included.
uint32_t povFromHat(uint8_t hat) {
    // Angles are hundredths of a degree clockwise from up, so right-down is 13500. The centred hat
    // matches no case and falls through to kPovCentred.
    switch (hat) {
    case SDL_HAT_UP: return 0;
    case SDL_HAT_RIGHTUP: return 4500;
    case SDL_HAT_RIGHT: return 9000;
    case SDL_HAT_RIGHTDOWN: return 13500;
    case SDL_HAT_DOWN: return 18000;
    case SDL_HAT_LEFTDOWN: return 22500;
    case SDL_HAT_LEFT: return 27000;
    case SDL_HAT_LEFTUP: return 31500;
    }
    return kPovCentred;
}

// Clears the handle and the id together, so that events still queued for the closed device no
// longer match in handleEvent. With no joystick open it only resets the fields.
void closeJoystick() {
    if (gState.joystick) SDL_JoystickClose(gState.joystick);
    gState.joystick = nullptr;
    gState.joystickId = -1;
}

void handleEvent(const SDL_Event& e) {
    if (!started()) return;
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        // Buffered devices report changes only; auto-repeat is not a change.
        if (e.key.repeat) return;
        const uint8_t code = keyCodeFor(e.key.keysym.scancode);
        if (code == 0) return;
        // The key code doubles as the offset of the record; a press carries kDownBit and a release
        // carries 0.
        file(Device::Keyboard, code, e.type == SDL_KEYDOWN ? kDownBit : 0);
        return;
    }
    case SDL_MOUSEMOTION:
        // The absolute position is kept even when neither axis moved, because cursorPosition falls
        // back on it and the scripted events start from it.
        gState.cursorKnown = true;
        gState.cursorX = e.motion.x;
        gState.cursorY = e.motion.y;
        // An axis that did not move files nothing. Movement left or up is negative and goes
        // through the unsigned field in two's complement: -3 is filed as 4294967293 and reads as
        // -3 again once cast to a signed 32-bit value.
        if (e.motion.xrel) file(Device::Mouse, kMouseX, static_cast<uint32_t>(e.motion.xrel));
        if (e.motion.yrel) file(Device::Mouse, kMouseY, static_cast<uint32_t>(e.motion.yrel));
        return;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        // Button events carry a position too, so a click makes the cursor known even if no motion
        // came before it.
        gState.cursorKnown = true;
        gState.cursorX = e.button.x;
        gState.cursorY = e.button.y;
        const int index = mouseButtonIndex(e.button.button);
        if (index >= 0)
            file(Device::Mouse, kMouseButton0 + index, e.type == SDL_MOUSEBUTTONDOWN ? kDownBit : 0);
        return;
    }
    case SDL_MOUSEWHEEL:
        // Each wheel step counts 120, so two steps in the negative direction file -240 in unsigned
        // form. Sideways scrolling is not filed.
        if (e.wheel.y) file(Device::Mouse, kMouseWheel, static_cast<uint32_t>(e.wheel.y * 120));
        return;
    case SDL_JOYAXISMOTION:
        // Axes 0..5 are X, Y, Z and the three rotations, four bytes apart as in the joystick
        // data format.
        if (e.jaxis.which == gState.joystickId && e.jaxis.axis < 6)
            file(Device::Joystick, kJoystickX + 4u * e.jaxis.axis,
                 static_cast<uint32_t>(scaleAxis(e.jaxis.value)));
        return;
    // The hats lie four bytes apart like the axes, so hat 2 is filed at kJoystickPov0 + 8; only
    // the first four are taken.
    case SDL_JOYHATMOTION:
        if (e.jhat.which == gState.joystickId && e.jhat.hat < 4)
            file(Device::Joystick, kJoystickPov0 + 4u * e.jhat.hat, povFromHat(e.jhat.value));
        return;
    // Unlike the axes and hats, buttons take one byte each, so the button number is added
    // unscaled, and numbers from 32 on are dropped.
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP:
        if (e.jbutton.which == gState.joystickId && e.jbutton.button < 32)
            file(Device::Joystick, kJoystickButton0 + e.jbutton.button,
                 e.type == SDL_JOYBUTTONDOWN ? kDownBit : 0);
        return;
    case SDL_JOYDEVICEREMOVED:
        // For a removal SDL gives the instance id, so unplugging some other joystick leaves ours
        // open. No case here opens a replacement; that takes another start().
        if (gState.joystick && e.jdevice.which == gState.joystickId) {
            // The name has to be read before closeJoystick, which gives up the handle.
            std::fprintf(stderr, "input: the joystick \"%s\" was disconnected\n",
                         SDL_JoystickName(gState.joystick) ? SDL_JoystickName(gState.joystick) : "?");
            closeJoystick();
        }
        return;
    }
}

}  // namespace

bool start(Window& window) {
    // A restart goes through stop() first; otherwise the open joystick and the subsystem reference
    // would be overwritten below without being released.
    if (started()) stop();
    platform::detail::addEventHandler(handleEvent);
    gState.window = static_cast<SDL_Window*>(window.handle());
    gState.cursorKnown = false;
    // Nothing about joysticks makes start() fail: a missing subsystem or a device that will not
    // open is reported, and keyboard and mouse carry on.
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0) {
        gState.joystickSubsystem = true;
        // Only device 0 is opened, and only here, so a scripted joystick has to be attached before
        // start() to be read.
        if (SDL_NumJoysticks() > 0) {
            gState.joystick = SDL_JoystickOpen(0);
            if (gState.joystick) {
                // Events name a device by its instance id, not by the index 0 it was opened with.
                gState.joystickId = SDL_JoystickInstanceID(gState.joystick);
            } else {
                std::fprintf(stderr, "input: cannot open the joystick \"%s\": %s\n",
                             SDL_JoystickNameForIndex(0) ? SDL_JoystickNameForIndex(0) : "?",
                             SDL_GetError());
            }
        }
    } else {
        std::fprintf(stderr, "input: joysticks are unavailable: %s\n", SDL_GetError());
    }
    detail::startQueues();
    return true;
}

void stop() {
    if (!started()) return;
    // The handle must be closed while the subsystem it belongs to is still up.
    closeJoystick();
    if (gState.joystickSubsystem) SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    gState.joystickSubsystem = false;
    gState.window = nullptr;
    gState.cursorKnown = false;
    detail::stopQueues();
}

// Turns false as soon as handleEvent closes a disconnected joystick, not only after stop().
bool detail::joystickOpen() { return gState.joystick != nullptr; }

namespace {
// The dummy and offscreen drivers have no system pointer: there the scripted motion events
// are the only cursor there is.
bool hasSystemPointer() {
    // SDL returns null here when no video driver is initialised, hence the check before the
    // comparisons.
    const char* driver = SDL_GetCurrentVideoDriver();
    return gState.window && driver && std::strcmp(driver, "dummy") != 0 &&
           std::strcmp(driver, "offscreen") != 0;
}
}  // namespace

bool cursorPosition(int* x, int* y) {
    if (!started()) return false;
    if (hasSystemPointer()) {
        // Asked of the system every time rather than taken from motion events, which stop at
        // the window's edge and do not come at all before the pointer first moves over it.
        int globalX = 0, globalY = 0, windowX = 0, windowY = 0;
        SDL_GetGlobalMouseState(&globalX, &globalY);
        // Subtracting the window's origin gives window coordinates, which are not limited to the
        // window: a pointer at 300 with the window at 400 gives -100.
        SDL_GetWindowPosition(gState.window, &windowX, &windowY);
        *x = globalX - windowX;
        *y = globalY - windowY;
        return true;
    }
    // Without a system pointer and before any event there is no position to give, and the caller's
    // x and y stay untouched.
    if (!gState.cursorKnown) return false;
    *x = gState.cursorX;
    *y = gState.cursorY;
    return true;
}

// Takes SDL's key names. An unknown name becomes SDL_SCANCODE_UNKNOWN, which is not in the table,
// so it ends as -1 just like a key that has no code.
int keyCodeForName(const char* name) {
    if (!name || !*name) return -1;
    const uint8_t code = keyCodeFor(SDL_GetScancodeFromName(name));
    return code == 0 ? -1 : code;
}

std::vector<std::string> keyNames() {
    std::vector<std::pair<uint8_t, std::string>> named;
    for (const auto& entry : kScancodeTable) {
        // Named apart from the table's pair: a lambda cannot capture a structured binding
        // in every compiler the project builds with (clang 14).
        const auto scancode = entry.first;
        const uint8_t code = entry.second;
        const char* name = SDL_GetScancodeName(scancode);
        // Two scancodes share a code (the ISO key beside Enter): one name is enough, and a
        // name SDL cannot map back to its own scancode would not press anything.
        if (!name || !*name || SDL_GetScancodeFromName(name) != scancode) continue;
        if (std::any_of(named.begin(), named.end(), [&](const auto& n) { return n.first == code; }))
            continue;
        named.emplace_back(code, name);
    }
    // Pairs compare by code first, and the codes are unique by now, so the names come out in key
    // code order.
    std::sort(named.begin(), named.end());
    std::vector<std::string> names;
    for (auto& n : named) names.push_back(std::move(n.second));
    return names;
}

namespace {
// Scripted events join SDL's own queue and reach handleEvent only when events are pumped, on the
// same path as real ones. SDL_PushEvent returns 0 when an event filter drops the event, and that
// counts as failure here too.
bool push(SDL_Event& event) {
    event.common.timestamp = SDL_GetTicks();
    if (SDL_PushEvent(&event) == 1) return true;
    std::fprintf(stderr, "input: cannot queue a scripted event: %s\n", SDL_GetError());
    return false;
}

uint32_t windowId() { return gState.window ? SDL_GetWindowID(gState.window) : 0; }
}  // namespace

bool injectKey(const char* name, bool down) {
    // Checked against the table first: SDL knows more names than the table has codes for, and
    // handleEvent would silently ignore those keys.
    if (keyCodeForName(name) < 0) return false;
    const SDL_Scancode scancode = SDL_GetScancodeFromName(name);
    // Zeroing the event also leaves its repeat field at 0; handleEvent discards key events marked
    // as repeats.
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.windowID = windowId();
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.scancode = scancode;
    event.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
    return push(event);
}

bool injectMouseButton(int button, bool down) {
    const uint8_t sdlButton = sdlMouseButton(button);
    if (sdlButton == 0) return false;
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.windowID = windowId();
    event.button.button = sdlButton;
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = 1;
    // handleEvent stores this position as the cursor's, so the last known one is passed on to keep
    // the click from moving it. With none known, the click lands at 0,0 and makes that the known
    // position.
    event.button.x = gState.cursorKnown ? gState.cursorX : 0;
    event.button.y = gState.cursorKnown ? gState.cursorY : 0;
    return push(event);
}

bool injectMouseMotion(int x, int y) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.windowID = windowId();
    event.motion.x = x;
    event.motion.y = y;
    // Measured from the last position handleEvent stored: from 100, a move to 130 files 30. Events
    // therefore need pumping between two moves. The first move has nothing to measure from and
    // sets only the position.
    event.motion.xrel = gState.cursorKnown ? x - gState.cursorX : 0;
    event.motion.yrel = gState.cursorKnown ? y - gState.cursorY : 0;
    return push(event);
}

bool attachVirtualJoystick() {
    if (gState.virtualIndex >= 0) return true;
    // Takes a subsystem reference of its own, so the device can be attached before start() and
    // outlive a stop().
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) return false;
    // Headless windows never have the focus, and SDL drops joystick events for an unfocused
    // program unless told otherwise.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    // The device has two axes, four buttons and one hat.
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 4, 1);
    if (index < 0) {
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
        return false;
    }
    // Recorded before the open, so that detachVirtualJoystick can still remove the device if the
    // open fails.
    gState.virtualIndex = index;
    gState.virtualHandle = SDL_JoystickOpen(index);
    return gState.virtualHandle != nullptr;
}

// Clamped before the cast, which would otherwise wrap: 40000 would turn into -25536, the opposite
// direction. The value later comes back as an SDL axis event and passes through scaleAxis.
void setVirtualJoystickAxis(int axis, int value) {
    if (gState.virtualHandle)
        SDL_JoystickSetVirtualAxis(gState.virtualHandle, axis,
                                   static_cast<Sint16>(std::clamp(value, -32768, 32767)));
}

void setVirtualJoystickButton(int button, bool down) {
    if (gState.virtualHandle)
        SDL_JoystickSetVirtualButton(gState.virtualHandle, button, down ? SDL_PRESSED : SDL_RELEASED);
}

// The inverse of povFromHat. Any value other than the eight exact angles, such as -1 or 4600,
// centres the hat.
void setVirtualJoystickHat(int pov) {
    if (!gState.virtualHandle) return;
    Uint8 hat = SDL_HAT_CENTERED;
    switch (pov) {
    case 0: hat = SDL_HAT_UP; break;
    case 4500: hat = SDL_HAT_RIGHTUP; break;
    case 9000: hat = SDL_HAT_RIGHT; break;
    case 13500: hat = SDL_HAT_RIGHTDOWN; break;
    case 18000: hat = SDL_HAT_DOWN; break;
    case 22500: hat = SDL_HAT_LEFTDOWN; break;
    case 27000: hat = SDL_HAT_LEFT; break;
    case 31500: hat = SDL_HAT_LEFTUP; break;
    }
    SDL_JoystickSetVirtualHat(gState.virtualHandle, 0, hat);
}

void detachVirtualJoystick() {
    if (gState.virtualIndex < 0) return;
    // Undoes the attachment in reverse: the handle is closed before its device is detached, and
    // the subsystem reference goes last because the calls before it still need the subsystem.
    if (gState.virtualHandle) SDL_JoystickClose(gState.virtualHandle);
    gState.virtualHandle = nullptr;
    SDL_JoystickDetachVirtual(gState.virtualIndex);
    gState.virtualIndex = -1;
    SDL_ResetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS);
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

}  // namespace platform::input
