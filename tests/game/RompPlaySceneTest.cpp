// The spawner over a whole deck: every character number once, then the banner at a spawn time
// and the result. The lives panel is renamed so that hits cannot end the game first.
#include <algorithm>
#include <cstdio>
#include <map>
#include <set>

#include "engine/core/EngineContext.h"
#include "engine/render/Texture.h"
#include "game/Assets.h"
#include "game/GameEndSprite.h"
#include "game/RompGattingGirlGage.h"
#include "game/RompPlayGirl.h"
#include "game/RompResultScene.h"
#include "game/PlayFixture.h"

namespace {

using game_test::PlayFixture;

std::string textureName(const brindle::Texture* texture) {
    for (const auto& [name, t] : brindle::engineContext->textureRegistry->entries)
        if (t == texture) return name;
    return "";
}

class RompPlaySceneTest : public PlayFixture {};

TEST_F(RompPlaySceneTest, DealsEveryNumberOnceThenEndsAtASpawnTime) {
    life->name = "retired";  // the player's hits find no hearts to take
    std::map<int, int> dealt;  // number -> times it left the deck
    int banners = 0;
    float lastDeal = 0.0f, clock = 0.0f, bannerAt = 0.0f;
    int frames = 0;
    while (!brindle::engineContext->pendingScene && frames < 60 * 200) {
        const std::set<int> before(play->deck.begin(), play->deck.end());
        ASSERT_EQ(before.size(), play->deck.size()) << "no number twice in the deck";
        const size_t bannersBefore = std::count_if(play->children.begin(), play->children.end(), [](const brindle::Node* c) {
            return dynamic_cast<const romp::GameEndSprite*>(c) != nullptr;
        });
        tick();
        ++frames;
        clock += 1.0f / 60.0f;
        const std::set<int> after(play->deck.begin(), play->deck.end());
        for (int number : before) {
            if (after.count(number)) continue;
            ++dealt[number];
            lastDeal = clock;
            // The number comes in as a mob showing its own picture, a girl below 29, its
            // size scaled by the number's factor.
            const std::string texture = romp::assets::characterTexture(number);
            const brindle::Node* mob = nullptr;
            for (const brindle::Node* c : play->children)
                if (c->name == "mob" && textureName(c->texture) == texture) mob = c;
            ASSERT_NE(mob, nullptr) << number;
            EXPECT_EQ(dynamic_cast<const romp::RompPlayGirl*>(mob) != nullptr, number < romp::assets::kFirstEnemy);
            EXPECT_NEAR(mob->size.x, mob->texture->imageWidth * romp::assets::sheetScaleFactor(number), 1e-3f);
            EXPECT_EQ(mob->scale, brindle::Vec2(1.0f, 1.0f));
            EXPECT_EQ(mob->z, 3);
        }
        EXPECT_LE(before.size() - after.size(), 1u) << "one character per spawn";
        const size_t bannersNow = std::count_if(play->children.begin(), play->children.end(), [](const brindle::Node* c) {
            return dynamic_cast<const romp::GameEndSprite*>(c) != nullptr;
        });
        if (bannersNow > bannersBefore) {
            banners += static_cast<int>(bannersNow - bannersBefore);
            bannerAt = clock;
            EXPECT_TRUE(play->deck.empty());
            EXPECT_FLOAT_EQ(play->spawnInterval, 100.0f);
        }
    }
    ASSERT_EQ(dealt.size(), 72u);
    for (const auto& [number, times] : dealt) EXPECT_EQ(times, 1) << number;
    EXPECT_EQ(dealt.begin()->first, 0);
    EXPECT_EQ(dealt.rbegin()->first, 71);
    EXPECT_EQ(banners, 1);
    // The banner comes 5 s after the last character, at a spawn time; the result 3 s later.
    EXPECT_NEAR(bannerAt - lastDeal, 5.0f, 0.05f);
    EXPECT_NEAR(clock - bannerAt, 3.0f, 0.1f);
    auto* result = dynamic_cast<romp::RompResultScene*>(brindle::engineContext->pendingScene);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->catchCount, static_cast<romp::RompGattingGirlGage*>(play->getChildByName("get"))->catchCount);
    std::printf("whole deck, seed 1: %d frames of 1/60 s, %d caught\n", frames, result->catchCount);
}

TEST_F(RompPlaySceneTest, FirstSpawnNeedsMoreThanThreeSeconds) {
    // 0.25 s steps reach exactly 3.0: not enough; the next step spawns.
    auto mobs = [&] {
        std::vector<brindle::Node*> out;
        play->getChildrenByName("mob", out);
        return out.size();
    };
    for (int i = 0; i < 12; ++i) engine->tick(0.25f);
    EXPECT_FLOAT_EQ(play->spawnElapsed, 3.0f);
    EXPECT_EQ(mobs(), 0u);
    EXPECT_EQ(play->deck.size(), 72u);
    engine->tick(0.25f);
    EXPECT_EQ(mobs(), 1u);
    EXPECT_EQ(play->deck.size(), 71u);
    EXPECT_GE(play->spawnInterval, 0.5f);
    EXPECT_LT(play->spawnInterval, 2.0f);
}

TEST_F(RompPlaySceneTest, TwoBannersFinishingTogetherLeaveOneResultAndNoStrayScene) {
    // The third heart and the empty deck can each add a banner; when both finish their slide
    // in the same tick the second request replaces the first, which must not stay behind.
    holdSpawner();
    play->addChild(romp::GameEndSprite::create());
    play->addChild(romp::GameEndSprite::create());
    auto results = [] {
        int n = 0;
        for (const brindle::Ref* object : brindle::engineContext->registry)
            n += dynamic_cast<const romp::RompResultScene*>(object) != nullptr;
        return n;
    };
    int frames = 0;
    while (!brindle::engineContext->pendingScene && frames < 400) {
        tick();
        ++frames;
    }
    ASSERT_NE(dynamic_cast<romp::RompResultScene*>(brindle::engineContext->pendingScene), nullptr);
    EXPECT_EQ(results(), 1) << "the replaced request was let go in its own tick";
    tick();
    EXPECT_NE(dynamic_cast<romp::RompResultScene*>(brindle::engineContext->currentScene), nullptr);
    EXPECT_EQ(results(), 1);
}

}  // namespace
