// The player and its movement and damage states.
#include "game/RompPlayer.h"

#include <vector>

#include <nlohmann/json.hpp>

#include "engine/action/Actions.h"
#include "engine/core/EngineContext.h"
#include "engine/scene/Inspector.h"
#include "game/Assets.h"
#include "game/RompPlayerLife.h"
#include "game/RompRules.h"

namespace romp {

using namespace brindle;

namespace {

constexpr float kStrikePose = 0.2f;   // seconds in the strike pose
constexpr float kMutekiTime = 2.0f;   // seconds of invulnerability after a hit
constexpr int kBlinkFrames = 10;      // updates per blink phase

bool overlapsLane(const RompPlayer& player, const char* lane) {
    const Node* node = sibling(player, lane);
    return node && overlaps(player, *node);
}

}  // namespace

RompPlayer* RompPlayer::create() {
    auto* player = new RompPlayer();
    player->isLine1 = true;
    player->state = std::make_unique<RompPlayerStateRompPlayerBeginingGame>(player);
    player->damageState = std::make_unique<RompPlayerDamageStateNone>(player);
    player->initTextured(assets::characterTexture(assets::kPlayer));
    registerObject(player);
    return player;
}

RompPlayer::~RompPlayer() = default;

void RompPlayer::onEnter() {
    scheduleUpdate(*this);
    flippedX = !flippedX;  // the picture faces left; the player faces the oncoming characters
    position = Vec2(-260.0f, 100.0f);
    size *= 0.75f;
    transformDirty = true;
}

void RompPlayer::update() {
    stepState(state);
    stepState(damageState);
}

void RompPlayer::receive(const std::string& message) {
    if (message == "attack") damageState->hit();
}

void RompPlayer::inspect(nlohmann::ordered_json& out) const {
    out["state"] = className(*state);
    out["damageState"] = className(*damageState);
    out["isLine1"] = isLine1;
}

void RompPlayer::strike() {
    Node* back = Node::create();
    back->position = Vec2(200.0f, 0.0f);
    Node* front = Node::create();
    front->position = Vec2(200.0f, 0.0f);
    addChild(back, "effect", 0);
    back->flippedX = !back->flippedX;
    addChild(front, "effect", 1);
    const Vec2 cell(assets::kSlashCell, assets::kSlashCell);
    back->runAction(Sequence::create({AnimationChip::create(assets::kSlashBack, cell, assets::kSlashFrames, 0.04f,
                                                            assets::kSlashFirstCell),
                                      RemoveSelf::create()}));
    front->runAction(Sequence::create({AnimationChip::create(assets::kSlashFront, cell, assets::kSlashFrames, 0.04f,
                                                             assets::kSlashFirstCell),
                                       RemoveSelf::create()}));
    playEffect(assets::kSwingSound);
    runAction(Sequence::create({RotateTo::create(20.0f, 0.05f), RotateTo::create(0.0f, 0.05f)}));

    // The reach is the front effect's rectangle in the play scene's frame; the player's own
    // scale and rotation do not enter.
    Rect area = front->getBoundingBox();
    area.x += position.x;
    area.y += position.y;
    if (!parent) return;
    std::vector<Node*> mobs;
    parent->getChildrenByName("mob", mobs);
    for (Node* mob : mobs) {
        const bool onLine1 = mob->query("isline1");
        if (onLine1 != isLine1) continue;
        if (!overlaps(mob->getBoundingBox(), area)) continue;
        mob->receive("attack");
        playEffect(assets::kImpactSound);
    }
}

RompPlayerStateChild* RompPlayerStateRompPlayerBeginingGame::execute() {
    moveStep(*player, velocity, acceleration);
    if (!overlapsLane(*player, "line1")) return this;
    auto* next = new RompPlayerStateWait(player);
    landOn(*player, *sibling(*player, "line1"));
    return next;
}

RompPlayerStateWait::RompPlayerStateWait(RompPlayer* player) : RompPlayerStateChild(player) { player->isLine1 = true; }

RompPlayerStateChild* RompPlayerStateWait::execute() {
    if (spacePressed()) return new RompPlayerStateChangeLineToBottom(player);
    if (zPressed()) {
        auto* next = new RompPlayerStateCatchGirl(player);
        player->strike();
        return next;
    }
    return this;
}

RompPlayerStateWait2::RompPlayerStateWait2(RompPlayer* player) : RompPlayerStateChild(player) { player->isLine1 = false; }

RompPlayerStateChild* RompPlayerStateWait2::execute() {
    if (spacePressed()) return new RompPlayerStateChangeLineToTop(player);
    if (zPressed()) {
        auto* next = new RompPlayerStateCatchGirl2(player);
        player->strike();
        return next;
    }
    return this;
}

RompPlayerStateChangeLineToBottom::RompPlayerStateChangeLineToBottom(RompPlayer* player)
    : RompPlayerStateChild(player) {
    playEffect(assets::kJumpSound);
}

RompPlayerStateChild* RompPlayerStateChangeLineToBottom::execute() {
    moveStep(*player, velocity, acceleration);
    if (!overlapsLane(*player, "line2")) return this;
    auto* next = new RompPlayerStateWait2(player);
    landOn(*player, *sibling(*player, "line2"));
    return next;
}

RompPlayerStateChangeLineToTop::RompPlayerStateChangeLineToTop(RompPlayer* player) : RompPlayerStateChild(player) {
    playEffect(assets::kJumpSound);
}

RompPlayerStateChild* RompPlayerStateChangeLineToTop::execute() {
    moveStep(*player, velocity, acceleration);
    // Rising, the player passes up through the upper lane; it lands only on the way down.
    if (velocity.y >= 0.0f || !overlapsLane(*player, "line1")) return this;
    auto* next = new RompPlayerStateWait(player);
    landOn(*player, *sibling(*player, "line1"));
    return next;
}

RompPlayerStateChild* RompPlayerStateCatchGirl::execute() {
    elapsed += engineContext->deltaTime;
    return elapsed > kStrikePose ? static_cast<RompPlayerStateChild*>(new RompPlayerStateWait(player)) : this;
}

RompPlayerStateChild* RompPlayerStateCatchGirl2::execute() {
    elapsed += engineContext->deltaTime;
    return elapsed > kStrikePose ? static_cast<RompPlayerStateChild*>(new RompPlayerStateWait2(player)) : this;
}

RompPlayerDamageStateNone::RompPlayerDamageStateNone(RompPlayer* player) : RompPlayerDamageStateChild(player) {
    player->visible = true;
}

void RompPlayerDamageStateNone::hit() { wasHit = true; }

RompPlayerDamageStateChild* RompPlayerDamageStateNone::execute() {
    if (!wasHit) return this;
    auto* next = new RompPlayerDamageStateMuteki(player);
    if (auto* life = dynamic_cast<RompPlayerLife*>(sibling(*player, "life"))) life->loseLife();
    return next;
}

RompPlayerDamageStateMuteki::RompPlayerDamageStateMuteki(RompPlayer* player) : RompPlayerDamageStateChild(player) {
    playEffect(assets::kDamageSound);
}

RompPlayerDamageStateChild* RompPlayerDamageStateMuteki::execute() {
    if (frameCount % kBlinkFrames == 0) player->visible = !player->visible;
    ++frameCount;
    elapsed += engineContext->deltaTime;
    if (elapsed >= kMutekiTime) return new RompPlayerDamageStateNone(player);
    return this;
}

}  // namespace romp
