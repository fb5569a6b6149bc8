// A play scene on the headless engine for the game's unit tests: ticks at 1/60 s, keys pressed
// for one tick through the input manager's keyboard state, and look-ups of the scene's nodes.
#pragma once

#include <memory>

#include <gtest/gtest.h>

#include "engine/input/InputManager.h"
#include "game/RompPlayScene.h"
#include "game/RompPlayer.h"
#include "game/RompPlayerLife.h"
#include "support/Support.h"

namespace game_test {

class PlayFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine = std::make_unique<testing_support::HeadlessEngine>(
            [] { return static_cast<brindle::Scene*>(romp::RompPlayScene::create()); });
        // Keys are written straight into the harness's keyboard state; the ticks here run no
        // input update, so nothing from the devices overwrites them.
        play = static_cast<romp::RompPlayScene*>(&engine->scene());
        player = static_cast<romp::RompPlayer*>(play->getChildByName("player"));
        life = static_cast<romp::RompPlayerLife*>(play->getChildByName("life"));
    }

    void TearDown() override {
        engine.reset();
    }

    void tick(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine->tick(1.0f / 60.0f);
    }

    void press(uint8_t key) {
        brindle::inputManager->keyboard.keyPressed[key] = 1;
        tick();
        brindle::inputManager->keyboard.keyPressed[key] = 0;
    }

    // Runs until the player has landed on the upper lane (it falls in at the start).
    void land() {
        for (int i = 0; i < 120 && !dynamic_cast<romp::RompPlayerStateWait*>(player->state.get()); ++i) tick();
        ASSERT_NE(dynamic_cast<romp::RompPlayerStateWait*>(player->state.get()), nullptr);
    }

    // Keeps the spawner from sending anything in during a test.
    void holdSpawner() { play->spawnInterval = 1.0e9f; }

    std::unique_ptr<testing_support::HeadlessEngine> engine;
    romp::RompPlayScene* play = nullptr;
    romp::RompPlayer* player = nullptr;
    romp::RompPlayerLife* life = nullptr;
};

}  // namespace game_test
