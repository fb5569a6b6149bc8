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
#include "game/RompRunner.h"

namespace romp {

using namespace brindle;

namespace {
constexpr float kLeaveX = -ScreenCenter.x - 500.0f;
}  // namespace

RompEnemy* RompEnemy::create(int number) { return runner::create<RompEnemy, RompEnemyStateBegining>(number); }

RompEnemy::~RompEnemy() = default;

void RompEnemy::onEnter() { scheduleUpdate(*this); }

void RompEnemy::update() { stepState(state); }

void RompEnemy::receive(const std::string& message) {
    if (message == "attack") attacked = true;
}

bool RompEnemy::query(const std::string& question) {
    return runner::answer(question, true, isLine1, fatal::kEnemyQuestion);
}

void RompEnemy::inspect(nlohmann::ordered_json& out) const { runner::inspect(*this, out); }

RompEnemyStateBegining::RompEnemyStateBegining(RompEnemy* enemy) : RompEnemyStateChild(enemy) {
    line1 = runner::placeOverRandomLane(*enemy);
    enemy->isLine1 = line1;
}

RompEnemyStateChild* RompEnemyStateBegining::execute() {
    if (!runner::fallOntoLane(*enemy, velocity, acceleration, line1)) return this;
    return new RompEnemyStateRunning(enemy);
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
