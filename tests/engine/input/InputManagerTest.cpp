// Keyboard, mouse and controller state as the frame loop sees it, fed through the platform's
// real event path (SDL events, pumpEvents, the device queues).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/input/InputManager.h"
#include "engine/render/DebugText.h"
#include "platform/Input.h"
#include "platform/Platform.h"
#include "support/Support.h"

using namespace brindle;
namespace pin = platform::input;

namespace {

// The harness brings up the input manager and the debug text as the game does.
class InputManagerTest : public ::testing::Test {
protected:

    static void key(const char* name, bool down) { ASSERT_TRUE(pin::injectKey(name, down)) << name; }
    static void frame() {
        platform::pumpEvents();
        inputManager->keyboard.update();
        inputManager->mouse.update();
        inputManager->gamepad.update();
    }
    // The frame loop's whole input step: the devices, the mouse line and the window's keys.
    static void loopInput() {
        platform::pumpEvents();
        readFrameInput();
    }
    static Keyboard& keyboard() { return inputManager->keyboard; }
    static Mouse& mouse() { return inputManager->mouse; }
    static Gamepad& gamepad() { return inputManager->gamepad; }

    testing_support::HeadlessEngine engine;
};

}  // namespace

TEST_F(InputManagerTest, HeldKeyIsPressedInItsFirstFrameOnly) {
    key("space", true);
    frame();
    EXPECT_EQ(keyboard().keyPressed[DIK_SPACE], 1);
    EXPECT_EQ(keyboard().keyDown[DIK_SPACE], 1);
    for (int i = 0; i < 3; ++i) {
        frame();
        EXPECT_EQ(keyboard().keyPressed[DIK_SPACE], 0);
        EXPECT_EQ(keyboard().keyDown[DIK_SPACE], 1);
    }
    key("space", false);
    frame();
    EXPECT_EQ(keyboard().keyPressed[DIK_SPACE], 0);
    EXPECT_EQ(keyboard().keyDown[DIK_SPACE], 0);
}

TEST_F(InputManagerTest, KeyPressedAndReleasedWithinAFrameReadsPressedNotDown) {
    key("z", true);
    key("z", false);
    key("space", true);
    frame();
    EXPECT_EQ(keyboard().keyPressed[DIK_Z], 1);
    EXPECT_EQ(keyboard().keyDown[DIK_Z], 0);
    EXPECT_EQ(keyboard().keyPressed[DIK_SPACE], 1);
    frame();
    EXPECT_EQ(keyboard().keyPressed[DIK_Z], 0);
    EXPECT_EQ(keyboard().keyPressed[DIK_SPACE], 0);
    EXPECT_EQ(keyboard().keyDown[DIK_SPACE], 1);
}

TEST_F(InputManagerTest, KeyboardQueueKeepsTheFirst1000EventsAndCountsTheRest) {
    const uint64_t droppedBefore = pin::droppedEvents(pin::Device::Keyboard);
    // 1,100 events between two reads: "a" down/up 500 times, then "b" down/up 50 times.
    for (int i = 0; i < 1000; ++i) key("a", i % 2 == 0);
    for (int i = 0; i < 100; ++i) key("b", i % 2 == 0);
    frame();
    EXPECT_EQ(pin::droppedEvents(pin::Device::Keyboard) - droppedBefore, 100u);
    EXPECT_EQ(keyboard().keyPressed[DIK_A], 1);
    EXPECT_EQ(keyboard().keyDown[DIK_A], 0);
    EXPECT_EQ(keyboard().keyPressed[DIK_B], 0);  // every "b" event came after the queue filled
    // Reading made room again.
    key("b", true);
    frame();
    EXPECT_EQ(keyboard().keyPressed[DIK_B], 1);
}

TEST_F(InputManagerTest, MouseStartsAtTheCentreFollowsTheCursorAndPrintsItsLine) {
    EXPECT_EQ(mouse().clientWidth, 800);
    EXPECT_EQ(mouse().clientHeight, 600);
    EXPECT_EQ(mouse().x, 400);
    EXPECT_EQ(mouse().y, 300);
    // Headless there is no cursor until a motion event arrives: the position stays put.
    loopInput();
    EXPECT_EQ(mouse().x, 400);
    EXPECT_EQ(mouse().y, 300);
    EXPECT_EQ(mouse().deltaX, 0);
    ASSERT_EQ(debugTextQueuedTexts().size(), 1u);
    EXPECT_EQ(debugTextQueuedTexts()[0], "mouse(400, 300)");
    const auto v = debugTextVertices();
    ASSERT_FALSE(v.empty());
    EXPECT_EQ(v[4].x, 10.5f);
    EXPECT_EQ(v[4].y, 10.5f);
    EXPECT_EQ(v[0].diffuse, 0xFFFF0000u);

    // Nothing clamps a position outside the client area.
    ASSERT_TRUE(pin::injectMouseMotion(-20, 650));
    loopInput();
    EXPECT_EQ(mouse().x, -20);
    EXPECT_EQ(mouse().y, 650);
    EXPECT_EQ(mouse().previousX, 400);
    EXPECT_EQ(mouse().deltaX, -420);
    EXPECT_EQ(mouse().deltaY, 350);
    EXPECT_EQ(debugTextQueuedTexts().back(), "mouse(-20, 650)");
}

TEST_F(InputManagerTest, MouseButtonsAreLeftRightMiddle) {
    ASSERT_TRUE(pin::injectMouseButton(0, true));
    ASSERT_TRUE(pin::injectMouseButton(2, true));
    ASSERT_TRUE(pin::injectMouseButton(2, false));
    frame();
    EXPECT_EQ(mouse().buttonDown[0], 1);
    EXPECT_EQ(mouse().buttonPressed[0], 1);
    EXPECT_EQ(mouse().buttonDown[1], 0);
    EXPECT_EQ(mouse().buttonPressed[2], 1);
    EXPECT_EQ(mouse().buttonDown[2], 0);
    ASSERT_TRUE(pin::injectMouseButton(1, true));
    frame();
    EXPECT_EQ(mouse().buttonPressed[0], 0);
    EXPECT_EQ(mouse().buttonDown[0], 1);
    EXPECT_EQ(mouse().buttonPressed[1], 1);
}

TEST_F(InputManagerTest, NoControllerLeavesTheGamepadAbsentAndZero) {
    EXPECT_FALSE(gamepad().device);
    frame();
    EXPECT_EQ(gamepad().left + gamepad().right + gamepad().up + gamepad().down, 0);
}

TEST_F(InputManagerTest, ControllerAxesAndButtonsAndItsDisappearance) {
    // The controller must be present when input starts.
    destroyInputManager();
    ASSERT_TRUE(pin::attachVirtualJoystick());
    createInputManager(mainWindow);
    ASSERT_TRUE(gamepad().device);

    pin::setVirtualJoystickAxis(0, 300);  // slightly off centre still counts
    pin::setVirtualJoystickAxis(1, -32768);
    pin::setVirtualJoystickButton(3, true);
    frame();
    EXPECT_EQ(gamepad().right, 1);
    EXPECT_EQ(gamepad().rightPressed, 1);
    EXPECT_EQ(gamepad().left, 0);
    EXPECT_EQ(gamepad().up, 1);
    EXPECT_EQ(gamepad().upPressed, 1);
    EXPECT_EQ(gamepad().buttonDown[3], 1);
    EXPECT_EQ(gamepad().buttonPressed[3], 1);

    frame();  // held, no longer pressed
    EXPECT_EQ(gamepad().right, 1);
    EXPECT_EQ(gamepad().rightPressed, 0);
    EXPECT_EQ(gamepad().buttonPressed[3], 0);

    pin::setVirtualJoystickAxis(0, -32768);
    frame();
    EXPECT_EQ(gamepad().right, 0);
    EXPECT_EQ(gamepad().left, 1);
    EXPECT_EQ(gamepad().leftPressed, 1);

    // Pulled out while a direction and a button are held: nothing stays down, nothing breaks.
    pin::detachVirtualJoystick();
    frame();
    EXPECT_FALSE(gamepad().device);
    EXPECT_EQ(gamepad().left, 0);
    EXPECT_EQ(gamepad().up, 0);
    EXPECT_EQ(gamepad().buttonDown[3], 0);
    key("space", true);
    frame();
    EXPECT_EQ(keyboard().keyPressed[DIK_SPACE], 1);
}

TEST_F(InputManagerTest, ShutdownClearsStateAndAManagerIsMadeOnce) {
    InputManager* first = inputManager;
    createInputManager(mainWindow);
    EXPECT_EQ(inputManager, first);
    key("space", true);
    frame();
    inputManager->shutdown();
    EXPECT_EQ(keyboard().keyDown[DIK_SPACE], 0);
    EXPECT_EQ(mouse().x, 0);
    EXPECT_FALSE(pin::started());
}

// The controller stands in for keys: A for Space, B for Escape, X for Z, the hat (d-pad) for
// the arrows; a hat direction counts once when it is first held, diagonals press both keys.
TEST_F(InputManagerTest, ControllerButtonsAndHatReadAsTheirKeys) {
    destroyInputManager();
    ASSERT_TRUE(pin::attachVirtualJoystick());
    createInputManager(mainWindow);
    ASSERT_TRUE(gamepad().device);

    struct Step {
        int button;  // -1: none
        int pov;     // -2: leave the hat alone
        std::vector<uint8_t> pressed;
    } steps[] = {
        {0, -2, {DIK_SPACE}},
        {1, -2, {DIK_ESCAPE}},
        {2, -2, {DIK_Z}},
        {3, -2, {}},                         // Y is bound to nothing
        {-1, 18000, {DIK_DOWN}},
        {-1, 18000, {}},                     // still held: no second press
        {-1, 4500, {DIK_UP, DIK_RIGHT}},     // a diagonal
        {-1, 27000, {DIK_LEFT}},
        {-1, -1, {}},                        // centred
        {-1, 0, {DIK_UP}},
    };
    const uint8_t all[] = {DIK_SPACE, DIK_ESCAPE, DIK_Z, DIK_UP, DIK_DOWN, DIK_LEFT, DIK_RIGHT};
    int index = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE("step " + std::to_string(index++));
        if (s.button >= 0) pin::setVirtualJoystickButton(s.button, true);
        if (s.pov != -2) pin::setVirtualJoystickHat(s.pov);  // the same value again sends nothing
        frame();
        for (uint8_t code : all) {
            const bool expected = std::find(s.pressed.begin(), s.pressed.end(), code) != s.pressed.end();
            EXPECT_EQ(inputManager->keyPressed(code), expected) << "key " << int(code);
        }
        if (s.button >= 0) pin::setVirtualJoystickButton(s.button, false);
    }
    EXPECT_EQ(gamepad().up, 1);
    EXPECT_EQ(gamepad().left, 0);
    // The keyboard still counts on its own.
    pin::setVirtualJoystickHat(-1);
    key("z", true);
    frame();
    EXPECT_TRUE(inputManager->keyPressed(DIK_Z));
    EXPECT_FALSE(inputManager->keyPressed(DIK_UP));
    pin::detachVirtualJoystick();
}

TEST_F(InputManagerTest, F3TogglesTheOverlayAndF11AndAltEnterToggleFullscreen) {
    ASSERT_TRUE(debugTextVisible()) << "shown at start";
    key("f3", true);
    loopInput();
    EXPECT_FALSE(debugTextVisible());
    key("f3", false);
    loopInput();
    EXPECT_FALSE(debugTextVisible()) << "held or released, no second toggle";
    key("f3", true);
    loopInput();
    EXPECT_TRUE(debugTextVisible());
    key("f3", false);

    ASSERT_FALSE(mainWindow->fullscreen());
    key("f11", true);
    loopInput();
    EXPECT_TRUE(mainWindow->fullscreen());
    key("f11", false);
    key("left alt", true);
    key("return", true);
    loopInput();
    EXPECT_FALSE(mainWindow->fullscreen());
    key("return", false);
    key("left alt", false);
    frame();
    // Enter alone is not a window key.
    key("return", true);
    loopInput();
    EXPECT_FALSE(mainWindow->fullscreen());
}

TEST_F(InputManagerTest, AltEnterCountsWhenAltWasHeldAsReturnWentDownEvenIfLetGoWithinTheFrame) {
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, bool>> events;  // before the frame's update
        bool altReturn;
    } cases[] = {
        {"tapped within one frame", {{"left alt", true}, {"return", true}, {"return", false}, {"left alt", false}}, true},
        {"right alt", {{"right alt", true}, {"return", true}, {"right alt", false}, {"return", false}}, true},
        {"return alone", {{"return", true}, {"return", false}}, false},
        {"alt let go before return", {{"left alt", true}, {"left alt", false}, {"return", true}, {"return", false}}, false},
    };
    for (const Case& c : cases) {
        for (const auto& [name, down] : c.events) key(name, down);
        frame();
        EXPECT_EQ(keyboard().altReturnPressed, c.altReturn) << c.what;
        frame();
        EXPECT_FALSE(keyboard().altReturnPressed) << c.what << ", the next frame";
    }
}
