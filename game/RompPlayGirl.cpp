// The runner girls and their states.
#include "game/RompPlayGirl.h"

#include <nlohmann/json.hpp>

#include "engine/action/Actions.h"
#include "engine/core/EngineContext.h"
#include "engine/scene/Inspector.h"
#include "engine/core/Fatal.h"
#include "game/Assets.h"
#include "game/RompGattingGirlGage.h"
#include "game/RompPlayer.h"
#include "game/RompRules.h"
#include "game/RompRunner.h"

namespace romp {

using namespace brindle;

namespace {

// Characters that run this far past the window's left edge (-400 - 500) are removed.
constexpr float kLeaveX = -ScreenCenter.x - 500.0f;

RompPlayer* findPlayer(const Node& node) { return dynamic_cast<RompPlayer*>(sibling(node, "player")); }

}  // namespace

RompPlayGirl* RompPlayGirl::create(int number) { return runner::create<RompPlayGirl, RompPlayGirlStateBegining>(number); }

RompPlayGirl::~RompPlayGirl() = default;

void RompPlayGirl::onEnter() { scheduleUpdate(*this); }

void RompPlayGirl::update() { stepState(state); }

void RompPlayGirl::receive(const std::string& message) {
    if (message == "attack") attacked = true;
}

bool RompPlayGirl::query(const std::string& question) {
    return runner::answer(question, false, isLine1, fatal::kGirlQuestion);
}

void RompPlayGirl::inspect(nlohmann::ordered_json& out) const { runner::inspect(*this, out); }

RompPlayGirlStateBegining::RompPlayGirlStateBegining(RompPlayGirl* girl) : RompPlayGirlStateChild(girl) {
    line1 = runner::placeOverRandomLane(*girl);
    girl->isLine1 = line1;
}

RompPlayGirlStateChild* RompPlayGirlStateBegining::execute() {
    if (!runner::fallOntoLane(*girl, velocity, acceleration, line1)) return this;
    return new RompPlayGirlStateRunning(girl);
}

RompPlayGirlStateChild* RompPlayGirlStateRunning::execute() {
    moveStep(*girl, velocity, acceleration);
    if (girl->position.x < kLeaveX) {
        girl->runAction(RemoveSelf::create());
        return this;
    }
    if (girl->attacked) return new RompPlayGirlStateAngry(girl);
    const RompPlayer* player = findPlayer(*girl);
    if (player && player->isLine1 == girl->isLine1 && overlaps(*girl, *player))
        return new RompPlayGirlStateGetting(girl);
    return this;
}

void addAngerMark(Node& girl, float scale) {
    Node* icon = Node::create();
    icon->runAction(RepeatForever::create(AnimationChip::create(
        assets::kEmotionIcons, Vec2(assets::kEmotionCell, assets::kEmotionCell), assets::kAngerFrames, 0.2f,
        assets::kAngerFirstCell)));
    // The mark at its own size, one texel to a pixel like the smooth art around it, tilted a
    // little.
    icon->scale = Vec2(scale, scale);
    icon->rotation = -15.0f;
    icon->position = Vec2(girl.size.x * (0.78f - girl.anchor.x), girl.size.y * (0.92f - girl.anchor.y));
    icon->transformDirty = true;
    girl.addChild(icon, "effect", 1);
}

RompPlayGirlStateAngry::RompPlayGirlStateAngry(RompPlayGirl* girl) : RompPlayGirlStateChild(girl) {
    playEffect(assets::kAngrySound);
    addAngerMark(*girl, 1.0f);
    girl->runAction(Sequence::create({WaitTime::create(1.0f), CreateAction::create([girl] {
                                          // She charges at where the player stands now, on
                                          // through it to twice the distance, then leaves.
                                          const Node* player = findPlayer(*girl);
                                          const Vec2 target = player ? player->position : girl->position;
                                          girl->runAction(Sequence::create(
                                              {MoveTo::create(target, 0.5f, 2.0f), RemoveSelf::create()}));
                                      })}));
}

RompPlayGirlStateChild* RompPlayGirlStateAngry::execute() {
    // Lanes are not compared: the charge goes straight through whatever lane.
    if (RompPlayer* player = findPlayer(*girl); player && overlaps(*girl, *player)) player->receive("attack");
    return this;
}

RompPlayGirlStateGetting::RompPlayGirlStateGetting(RompPlayGirl* girl) : RompPlayGirlStateChild(girl) {
    auto* counter = dynamic_cast<RompGattingGirlGage*>(sibling(*girl, "get"));
    if (counter) counter->addCatch();
    const Vec2 target = counter ? counter->position : girl->position;
    girl->runAction(Sequence::create({MoveTo::create(target, 3.0f, 1.0f), RemoveSelf::create()}));
    girl->runAction(RepeatForever::create(RotateBy::create(90.0f, 0.5f)));
    girl->runAction(RepeatForever::create(ScaleTo::create(Vec2(0.0f, 0.0f), 3.0f)));
    Node* sparkle = Node::create();
    girl->addChild(sparkle, "effect", 0);
    sparkle->runAction(RepeatForever::create(AnimationChip::create(
        assets::kCatchSparkle, Vec2(assets::kSparkleCell, assets::kSparkleCell), assets::kSparkleFrames, 0.05f, 0)));
    sparkle->scale = Vec2(1.0f / girl->scale.x, 1.0f / girl->scale.y) * 1.25f;
    sparkle->transformDirty = true;
    setAlpha(*sparkle, 0);
    sparkle->runAction(FadeIn::create(0.2f, 255.0f));
    playEffect(assets::kCatchSound);
}

}  // namespace romp
