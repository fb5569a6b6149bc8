// Runner girls and enemies: the angry charge, the catch, and the fatal unknown question.
#include "engine/core/Fatal.h"
#include "game/PlayFixture.h"
#include "game/RompEnemy.h"
#include "game/RompGattingGirlGage.h"
#include "game/RompPlayGirl.h"
#include "support/FatalText.h"

namespace {

using brindle::Vec2;
using game_test::PlayFixture;

class RompPlayGirlTest : public PlayFixture {
protected:
    // A girl sent in like the spawner does, run until she is on her lane.
    romp::RompPlayGirl* runningGirl(int number) {
        romp::RompPlayGirl* girl = romp::RompPlayGirl::create(number);
        play->addChild(girl, "mob", 3);
        for (int i = 0; i < 120 && !dynamic_cast<romp::RompPlayGirlStateRunning*>(girl->state.get()); ++i) tick();
        EXPECT_NE(dynamic_cast<romp::RompPlayGirlStateRunning*>(girl->state.get()), nullptr);
        return girl;
    }
};

TEST_F(RompPlayGirlTest, AngryGirlChargesThroughThePlayerToTwiceTheDistance) {
    holdSpawner();
    land();
    romp::RompPlayGirl* girl = runningGirl(4);
    girl->retain();  // read her after she has left the scene
    girl->receive("attack");
    tick();
    ASSERT_NE(dynamic_cast<romp::RompPlayGirlStateAngry*>(girl->state.get()), nullptr);
    ASSERT_NE(girl->getChildByName("effect"), nullptr) << "the anger icon";
    const Vec2 start = girl->position;
    const Vec2 target = player->position;

    // She stands still for a second, then charges for one more.
    tick(30);
    EXPECT_EQ(girl->position, start);
    int frames = 30;
    while (girl->parent && frames < 200) {
        tick();
        ++frames;
    }
    EXPECT_NEAR(frames, 121, 3);
    const Vec2 end = start + (target - start) * 2.0f;
    EXPECT_NEAR(girl->position.x, end.x, 0.5f);
    EXPECT_NEAR(girl->position.y, end.y, 0.5f);
    EXPECT_EQ(life->hitCount, 1) << "the charge goes through the player, whatever the lanes";
    girl->release();
}

TEST_F(RompPlayGirlTest, GirlTouchingThePlayerOnItsLaneIsCaught) {
    holdSpawner();
    land();
    romp::RompPlayGirl* girl = runningGirl(4);
    girl->isLine1 = player->isLine1;
    girl->position = player->position + Vec2(10.0f, 0.0f);
    tick();
    ASSERT_NE(dynamic_cast<romp::RompPlayGirlStateGetting*>(girl->state.get()), nullptr);
    auto* counter = static_cast<romp::RompGattingGirlGage*>(play->getChildByName("get"));
    EXPECT_EQ(counter->catchCount, 1);
    tick();
    std::vector<brindle::Node*> labels;
    counter->getChildrenByName("label", labels);
    EXPECT_EQ(labels.size(), 1u) << "the old count label has gone";
    EXPECT_EQ(life->hitCount, 0);
}

TEST_F(RompPlayGirlTest, StruckAndTouchingInTheSameFrameMakesHerAngryNotCaught) {
    holdSpawner();
    land();
    romp::RompPlayGirl* girl = runningGirl(4);
    girl->isLine1 = player->isLine1;
    girl->position = player->position + Vec2(10.0f, 0.0f);
    girl->receive("attack");
    tick();
    EXPECT_NE(dynamic_cast<romp::RompPlayGirlStateAngry*>(girl->state.get()), nullptr);
    EXPECT_EQ(static_cast<romp::RompGattingGirlGage*>(play->getChildByName("get"))->catchCount, 0);
}

TEST(RompPlayGirlAndEnemy, KnownQuestionsAnswerAndOthersAreFatal) {
    romp::RompPlayGirl girl;
    romp::RompEnemy enemy;
    girl.isLine1 = true;
    enemy.isLine1 = false;
    EXPECT_FALSE(girl.query("isenemy"));
    EXPECT_TRUE(girl.query("isline1"));
    EXPECT_TRUE(enemy.query("isenemy"));
    EXPECT_FALSE(enemy.query("isline1"));
    EXPECT_EXIT(girl.query("isgirl"), ::testing::ExitedWithCode(brindle::kFatalExitStatus), testing_support::fatalPattern(brindle::fatal::kGirlQuestion));
    EXPECT_EXIT(enemy.query("isLine1"), ::testing::ExitedWithCode(brindle::kFatalExitStatus), testing_support::fatalPattern(brindle::fatal::kEnemyQuestion));
}

}  // namespace
