// Every press of a key the game reads is acted on, whatever the frame time. The nodes update
// at 1/60 s: with shorter frames some frames pass without their update (one in 25 at 16 ms,
// two in three at 5 ms), and a press made in such a frame has to reach the next update.
// Each case presses once on every phase of the 25-frame cycle, through the platform's real
// key events and the input manager's update, and counts the presses the game answered.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/EngineContext.h"
#include "engine/input/InputManager.h"
#include "engine/scene/Scene.h"
#include "game/RompGalleryScene.h"
#include "game/RompPlayScene.h"
#include "game/RompPlayer.h"
#include "game/RompResultScene.h"
#include "game/RompSetumeiScene.h"
#include "game/RompTitleButton.h"
#include "game/RompTitleScene.h"
#include "platform/Input.h"
#include "platform/Platform.h"
#include "support/Support.h"

namespace {

using brindle::Node;
using Engine = testing_support::HeadlessEngine;

constexpr int kPhases = 25;

Node* findNamed(Node* node, const std::string& name) {
    if (!node) return nullptr;
    if (Node* hit = node->getChildByName(name)) return hit;
    for (Node* child : node->children)
        if (Node* hit = findNamed(child, name)) return hit;
    return nullptr;
}

brindle::Scene* scene() { return brindle::engineContext->currentScene; }

// One frame as the loop runs it: events, the input update, then tick at the given frame time.
void frame(Engine& engine, float deltaTime, const char* key = nullptr) {
    if (key) {
        ASSERT_TRUE(platform::input::injectKey(key, true)) << key;
        ASSERT_TRUE(platform::input::injectKey(key, false)) << key;
    }
    platform::pumpEvents();
    brindle::inputManager->keyboard.update();
    brindle::inputManager->mouse.update();
    brindle::inputManager->gamepad.update();
    engine.tick(deltaTime);
}

struct Case {
    const char* what;
    std::function<brindle::Scene*()> first;
    const char* key;
    // Whether a press can be answered now (the player standing on a lane, the menu open).
    std::function<bool()> ready;
    // A number the press changes: the selection, the scene, whether the player is jumping.
    std::function<int()> observe;
    // The scene is left by the press, so each press needs the scene again.
    bool oncePerScene;
    // Brings the scene to where the key counts (the menu opened with a first Space).
    std::function<void(Engine&, float)> prepare = nullptr;
};

bool standing() {
    auto* player = static_cast<romp::RompPlayer*>(findNamed(scene(), "player"));
    return player && (dynamic_cast<romp::RompPlayerStateWait*>(player->state.get()) ||
                      dynamic_cast<romp::RompPlayerStateWait2*>(player->state.get()));
}

auto* menuSelector() { return static_cast<romp::RompTitleButtonSelect*>(findNamed(scene(), "buttonselect")); }

const Case kCases[] = {
    {"play: Space jumps to the other lane",
     [] {
         auto* play = romp::RompPlayScene::create();
         play->spawnInterval = 1.0e9f;  // nothing runs in to knock the player about
         return static_cast<brindle::Scene*>(play);
     },
     "space", standing, [] { return standing() ? 0 : 1; }, false},
    {"gallery: Right chooses the next picture",
     [] { return static_cast<brindle::Scene*>(romp::RompGalleryScene::create()); }, "right",
     [] { return true; }, [] { return static_cast<romp::RompGalleryScene*>(scene())->selected; }, false},
    {"menu: Down moves the selection",
     [] { return static_cast<brindle::Scene*>(romp::RompTitleScene::create()); }, "down",
     [] { return menuSelector() != nullptr; }, [] { return menuSelector()->selected; }, false,
     [](Engine& engine, float dt) {
         for (int i = 0; i < 400 && !menuSelector(); ++i) frame(engine, dt, i % 20 == 19 ? "space" : nullptr);
     }},
    {"how to play: Escape returns to the title",
     [] { return static_cast<brindle::Scene*>(romp::RompSetumeiScene::create()); }, "escape",
     [] { return true; }, [] { return dynamic_cast<romp::RompTitleScene*>(scene()) ? 1 : 0; }, true},
    {"result: Space returns to the title",
     [] { return static_cast<brindle::Scene*>(romp::RompResultScene::create(3)); }, "space",
     [] { return true; }, [] { return dynamic_cast<romp::RompTitleScene*>(scene()) ? 1 : 0; }, true},
};

// Presses once on each phase of the cycle; a press counts as answered when what it changes
// has changed within two update intervals and a frame (the first update after it, however
// many frames that skips, and a scene switch it asks for).
int answeredPresses(const Case& c, float deltaTime) {
    int answered = 0;
    Engine engine(c.first);
    if (c.prepare) c.prepare(engine, deltaTime);
    const int window = static_cast<int>(2.0f / 60.0f / deltaTime) + 2;
    int frameNumber = 0;
    for (int phase = 0; phase < kPhases; ++phase) {
        if (c.oncePerScene && phase > 0) {
            brindle::requestScene(c.first());
            frame(engine, deltaTime);
        }
        // Wait until the press can count and the frame is on this phase of the cycle.
        for (int i = 0; i < 2000 && !(c.ready() && frameNumber % kPhases == phase); ++i, ++frameNumber)
            frame(engine, deltaTime);
        if (!c.ready()) {
            ADD_FAILURE() << c.what << ": never ready for the press on phase " << phase;
            return answered;
        }
        const int before = c.observe();
        frame(engine, deltaTime, c.key);
        ++frameNumber;
        bool changed = c.observe() != before;
        for (int i = 1; i < window && !changed; ++i, ++frameNumber) {
            frame(engine, deltaTime);
            changed = c.observe() != before;
        }
        answered += changed;
    }
    return answered;
}

TEST(Presses, EveryPressOnEveryPhaseIsAnsweredAtEveryFrameTime) {
    const float frameTimes[] = {0.005f, 0.016f, 1.0f / 60.0f, 0.025f, 0.040f};
    for (const Case& c : kCases)
        for (float deltaTime : frameTimes)
            EXPECT_EQ(answeredPresses(c, deltaTime), kPhases) << c.what << ", frames of " << deltaTime * 1000.0f << " ms";
}

}  // namespace
