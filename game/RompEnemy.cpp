// The enemies and their states.
#include "game/RompEnemy.h"

#include <nlohmann/json.hpp>

#include "engine/action/Actions.h"
#include "engine/core/EngineContext.h"
#include "engine/scene/Inspector.h"
#include "engine/core/Fatal.h"
#include "game/Assets.h"
#include "game/RompPlayer.h"
#include "game/RompRules.h"

namespace romp {

using namespace brindle;

namespace {
constexpr float kLeaveX = -ScreenCenter.x - 500.0f;
}  // namespace

RompEnemy* RompEnemy::create(int number) {
    auto* enemy = new RompEnemy();
    enemy->attacked = false;
    enemy->state = std::make_unique<RompEnemyStateBegining>(enemy);
    enemy->initTextured(assets::characterTexture(number));
    registerObject(enemy);
    return enemy;
}

RompEnemy::~RompEnemy() = default;

void RompEnemy::onEnter() { scheduleUpdate(*this); }

void RompEnemy::update() { stepState(state); }

void RompEnemy::receive(const std::string& message) {
    if (message == "attack") attacked = true;
}

bool RompEnemy::query(const std::string& question) {
    if (question == "isenemy") return true;
    if (question == "isline1") return isLine1;
    reportFatal(fatal::kEnemyQuestion);
}

void RompEnemy::inspect(nlohmann::ordered_json& out) const {
    out["state"] = className(*state);
    out["attacked"] = attacked;
    out["isLine1"] = isLine1;
}

RompEnemyStateBegining::RompEnemyStateBegining(RompEnemy* enemy) : RompEnemyStateChild(enemy) {
    line1 = randomInt(0, 1) != 0;
    enemy->isLine1 = line1;
    enemy->position = Vec2(600.0f, line1 ? 200.0f : 0.0f);
    enemy->transformDirty = true;
}

RompEnemyStateChild* RompEnemyStateBegining::execute() {
    moveStep(*enemy, velocity, acceleration);
    const Node* lane = sibling(*enemy, line1 ? "line1" : "line2");
    if (!lane || !overlaps(*enemy, *lane)) return this;
    auto* next = new RompEnemyStateRunning(enemy);
    landOn(*enemy, *lane);
    return next;
}

RompEnemyStateChild* RompEnemyStateRunning::execute() {
    moveStep(*enemy, velocity, acceleration);
    if (enemy->position.x < kLeaveX) {
        enemy->runAction(RemoveSelf::create());
        return this;
    }
    if (enemy->attacked) return new RompEnemyStateDying(enemy);
    // It keeps running through the player: contact hurts on every frame it lasts.
    auto* player = dynamic_cast<RompPlayer*>(sibling(*enemy, "player"));
    if (player && player->isLine1 == enemy->isLine1 && overlaps(*enemy, *player)) player->receive("attack");
    return this;
}

RompEnemyStateDying::RompEnemyStateDying(RompEnemy* enemy) : RompEnemyStateChild(enemy) {
    enemy->runAction(Sequence::create({WaitTime::create(3.0f), RemoveSelf::create()}));
    enemy->runAction(RepeatForever::create(RotateBy::create(-90.0f, 0.2f)));
}

RompEnemyStateChild* RompEnemyStateDying::execute() {
    moveStep(*enemy, velocity, acceleration);
    return this;
}

}  // namespace romp
