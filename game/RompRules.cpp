// The game's shared rules. Keys, sounds and music go through the engine's input and audio
// objects here and nowhere else in the game.
#include "game/RompRules.h"

#include <random>

#include "engine/action/Scheduler.h"
#include "engine/audio/Music.h"
#include "engine/audio/SoundEffect.h"
#include "engine/core/EngineContext.h"
#include "engine/input/InputManager.h"
#include "engine/scene/Node.h"

namespace romp {

using brindle::Node;
using brindle::Rect;
using brindle::Vec2;

bool overlaps(const Rect& a, const Rect& b) {
    return b.x + b.width > a.x && b.y + b.height > a.y && a.x + a.width > b.x &&
           a.y + a.height > b.y;
}

bool overlaps(const Node& a, const Node& b) { return overlaps(a.getBoundingBox(), b.getBoundingBox()); }

void landOn(Node& node, const Node& lane) {
    node.position.y = lane.position.y + lane.size.y - lane.anchor.y * lane.size.y +
                      node.anchor.y * node.size.y;
    node.transformDirty = true;
}

void moveStep(Node& node, Vec2& velocity, const Vec2& acceleration) {
    const float dt = brindle::engineContext->deltaTime;
    velocity += acceleration * dt;
    node.position += velocity * dt;
    node.transformDirty = true;
}

int randomInt(int low, int high) {
    std::uniform_int_distribution<int> draw(low, high);
    return draw(brindle::engineContext->random->engine);
}

float randomReal() {
    auto& r = *brindle::engineContext->random;
    return r.real(r.engine);
}

void setColor(Node& node, uint32_t color, int alpha) {
    node.color = (color & 0x00FFFFFFu) | (static_cast<uint32_t>(alpha & 0xFF) << 24);
    node.colorDirty = true;
}

void setAlpha(Node& node, int alpha) { setColor(node, node.color, alpha); }

bool keyPressed(uint8_t code) { return brindle::inputManager && brindle::inputManager->keyPressed(code); }

bool spacePressed() { return keyPressed(brindle::DIK_SPACE); }

bool zPressed() { return keyPressed(brindle::DIK_Z); }

void playEffect(const std::string& name) { brindle::engineContext->soundEffects->get(name)->play(); }

void playMusic(const std::string& name) { brindle::engineContext->music->play(name); }

void scheduleUpdate(Node& node) { node.schedule(node.createUpdateCallBack(), 0.0f, 1.0f / 60.0f); }

}  // namespace romp

namespace romp {

brindle::Node* sibling(const brindle::Node& node, const char* name) {
    return node.parent ? node.parent->getChildByName(name) : nullptr;
}

}  // namespace romp
