// The player's strike rule, its damage states and the lives panel's limit.
#include <algorithm>
#include <vector>

#include "engine/input/InputManager.h"
#include "game/GameEndSprite.h"
#include "game/RompEnemy.h"
#include "game/RompPlayGirl.h"
#include "game/PlayFixture.h"

namespace {

using brindle::Vec2;
using game_test::PlayFixture;

class RompPlayerTest : public PlayFixture {
protected:
    // A 40 x 40 mob centred at (x, y) on the given lane, added to the scene like a spawned one.
    template <class Mob>
    Mob* placeMob(int number, float x, float y, bool line1) {
        Mob* mob = Mob::create(number);
        play->addChild(mob, "mob", 3);
        mob->size = Vec2(40.0f, 40.0f);
        mob->position = Vec2(x, y);
        mob->isLine1 = line1;
        return mob;
    }

    int banners() const {
        int n = 0;
        for (const brindle::Node* child : play->children) n += dynamic_cast<const romp::GameEndSprite*>(child) != nullptr;
        return n;
    }
};

TEST_F(RompPlayerTest, StrikeReachesMobsOnItsLaneInsideTheSquareInFront) {
    holdSpawner();
    land();
    ASSERT_TRUE(player->isLine1);
    const float px = player->position.x, py = player->position.y;
    // The reach runs from px + 80 to px + 320 and from py - 120 to py + 120.
    struct Case {
        float x, y;
        bool line1, hit;
        const char* what;
    } cases[] = {
        {px + 80 - 20, py, true, false, "right edge on the reach's left edge"},
        {px + 80 - 19, py, true, true, "one pixel into the reach"},
        {px + 320 + 20, py, true, false, "left edge on the reach's right edge"},
        {px + 320 + 19, py, true, true, "one pixel inside on the right"},
        {px + 200, py + 120 + 20, true, false, "bottom edge on the reach's top"},
        {px + 200, py - 120 - 19, true, true, "top edge just inside the bottom"},
        {px + 200, py, false, false, "in reach, other lane"},
        {px - 100, py, true, false, "behind the player"},
    };
    std::vector<romp::RompEnemy*> enemies;
    for (const Case& c : cases) enemies.push_back(placeMob<romp::RompEnemy>(40, c.x, c.y, c.line1));
    romp::RompPlayGirl* girl = placeMob<romp::RompPlayGirl>(4, px + 200, py, true);

    player->strike();

    for (size_t i = 0; i < enemies.size(); ++i) EXPECT_EQ(enemies[i]->attacked, cases[i].hit) << cases[i].what;
    EXPECT_TRUE(girl->attacked) << "girls in reach are struck too";
    // Two 240 x 240 effects in front of the player, the back one mirrored.
    std::vector<brindle::Node*> effects;
    player->getChildrenByName("effect", effects);
    ASSERT_EQ(effects.size(), 2u);
    EXPECT_EQ(effects[0]->size, Vec2(240.0f, 240.0f));
    EXPECT_EQ(effects[1]->size, Vec2(240.0f, 240.0f));
    EXPECT_NE(effects[0]->flippedX, effects[1]->flippedX);
}

TEST_F(RompPlayerTest, SpaceBeatsZInTheSameFrame) {
    holdSpawner();
    land();
    brindle::inputManager->keyboard.keyPressed[brindle::DIK_Z] = 1;
    press(brindle::DIK_SPACE);
    brindle::inputManager->keyboard.keyPressed[brindle::DIK_Z] = 0;
    EXPECT_NE(dynamic_cast<romp::RompPlayerStateChangeLineToBottom*>(player->state.get()), nullptr);
    EXPECT_EQ(player->getChildByName("effect"), nullptr);
    EXPECT_TRUE(player->isLine1) << "it counts as on the lane it left until it lands";
}

TEST_F(RompPlayerTest, HitsDuringInvulnerabilityCostNothing) {
    holdSpawner();
    land();
    // Two hits before one update: one heart.
    player->receive("attack");
    player->receive("attack");
    tick();
    EXPECT_EQ(life->hitCount, 1);
    ASSERT_NE(dynamic_cast<romp::RompPlayerDamageStateMuteki*>(player->damageState.get()), nullptr);

    int blinks = 0;
    bool wasVisible = player->visible;
    int frames = 0;
    while (dynamic_cast<romp::RompPlayerDamageStateMuteki*>(player->damageState.get()) && frames < 200) {
        player->receive("attack");
        tick();
        ++frames;
        blinks += player->visible != wasVisible;
        wasVisible = player->visible;
        EXPECT_EQ(life->hitCount, 1) << "frame " << frames;
    }
    // 2 s at 1/60 s; one phase every 10 updates.
    EXPECT_NEAR(frames, 120, 2);
    EXPECT_GE(blinks, 11);
    EXPECT_TRUE(player->visible);
    ASSERT_NE(dynamic_cast<romp::RompPlayerDamageStateNone*>(player->damageState.get()), nullptr);

    player->receive("attack");
    tick();
    EXPECT_EQ(life->hitCount, 2) << "hits count again once the two seconds are over";
}

TEST_F(RompPlayerTest, HeartsGoLeftToRightAndTheFourthHitChangesNothing) {
    holdSpawner();
    for (int hit = 1; hit <= 3; ++hit) {
        life->loseLife();
        EXPECT_EQ(life->hitCount, hit);
        const brindle::Node* heart = life->getChildByName(std::to_string(hit));
        ASSERT_NE(heart, nullptr);
        EXPECT_EQ(heart->color, brindle::Colors::Black);
        EXPECT_EQ(heart->children.size(), 1u) << "the red mark";
        if (hit < 3) {
            EXPECT_EQ(life->getChildByName(std::to_string(hit + 1))->children.size(), 0u);
        }
    }
    EXPECT_EQ(banners(), 1);
    life->loseLife();
    EXPECT_EQ(life->hitCount, 3);
    EXPECT_EQ(banners(), 1);
    for (const char* name : {"1", "2", "3"}) EXPECT_EQ(life->getChildByName(name)->children.size(), 1u) << name;
}

TEST_F(RompPlayerTest, TheLostHeartsCrossStaysInsideItsHeartsSpaceAsItFliesIn) {
    // Each heart has 100 x 100 of the panel; the cross must not reach the next heart or below
    // the panel. It is the default sheet's plus mark turned 45 degrees, whose arms reach the
    // middles of its 16 x 16 cell's sides: all of it lies within the circle of half the cell,
    // on a heart drawn at twice its size.
    holdSpawner();
    life->loseLife();
    const brindle::Node* heart = life->getChildByName("1");
    ASSERT_NE(heart, nullptr);
    ASSERT_EQ(heart->children.size(), 1u);
    const brindle::Node* mark = heart->children[0];
    float largest = 0.0f;
    for (int frame = 0; frame <= 70; ++frame) {
        const float half = mark->size.x / 2.0f * heart->scale.x * mark->scale.x;
        largest = std::max(largest, half);
        EXPECT_LE(half, 50.0f) << "frame " << frame << ": the cross reaches out of its heart's space";
        tick();
    }
    EXPECT_GT(largest, 30.0f) << "the cross is there to be seen";
}

}  // namespace
