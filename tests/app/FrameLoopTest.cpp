// The frame loop's order: events are taken after the pacing wait, so a key that arrives
// during the wait is read by the same frame's input update.
#include <gtest/gtest.h>

#include <vector>

#include "app/Shell.h"
#include "engine/input/InputManager.h"
#include "platform/Input.h"
#include "support/Support.h"

namespace {

// Time moves only by waiting; the wait of one chosen frame brings a key press with it, as a
// player pressing Space while the loop sleeps.
class KeyDuringWaitClock final : public platform::Clock {
public:
    explicit KeyDuringWaitClock(int pressInWait) : pressInWait_(pressInWait) {}
    uint32_t now() override { return now_; }
    void waitUntil(uint32_t deadline) override {
        if (++waits_ == pressInWait_) pressed_ = platform::input::injectKey("space", true);
        if (now_ < deadline) now_ = deadline;
    }
    bool pressed() const { return pressed_; }

private:
    uint32_t now_ = 1000;
    int waits_ = 0;
    int pressInWait_;
    bool pressed_ = false;
};

class RecordSpace final : public brindle::FrameHooks {
public:
    void afterFrame(int) override {
        pressedIn.push_back(brindle::inputManager->keyboard.keyPressed[brindle::DIK_SPACE]);
    }
    bool stopAfter(int frame) override { return frame >= 4; }
    std::vector<int> pressedIn;  // keyPressed of Space after each frame
};

}  // namespace

TEST(FrameLoop, KeyPressedDuringThePacingWaitCountsInThatFrame) {
    KeyDuringWaitClock clock(2);
    RecordSpace hooks;
    brindle::RunOptions options;
    options.headless = true;
    options.clock = &clock;
    options.hooks = &hooks;
    options.seed = 1;
    options.createFirstScene = [] { return static_cast<brindle::Scene*>(testing_support::TestScene::create()); };
    ASSERT_EQ(brindle::runApplication(options), 0);
    ASSERT_TRUE(clock.pressed());
    EXPECT_EQ(hooks.pressedIn, (std::vector<int>{0, 1, 0, 0}));
}
