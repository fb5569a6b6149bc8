// The game's shared rules. Keys, sounds and music go through the engine's input and audio
// objects here and nowhere else in the game.
#include "game/RompRules.h"

#include <cmath>
#include <cstdint>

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

// The draws are written out rather than left to std::uniform_int_distribution and
// std::uniform_real_distribution, whose algorithms each standard library chooses for itself:
// the browser build's library (libc++) would draw other numbers from the same seed than the
// Linux and Windows builds' (libstdc++). These are the ones libstdc++ makes from a 32-bit
// engine, so every build keeps the numbers the game always drew.

// An integer in [low, high]: Lemire's nearly divisionless method on one 32-bit draw, drawing
// again only for the few values that would favour part of the range.
int randomInt(int low, int high) {
    auto& engine = brindle::engineContext->random->engine;
    const uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(high) - low) + 1u;  // 0: all 2^32 values
    if (span == 0) return static_cast<int>(static_cast<uint32_t>(low) + static_cast<uint32_t>(engine()));
    uint64_t product = uint64_t{static_cast<uint32_t>(engine())} * span;
    uint32_t lowBits = static_cast<uint32_t>(product);
    if (lowBits < span) {
        const uint32_t threshold = (0u - span) % span;
        while (lowBits < threshold) {
            product = uint64_t{static_cast<uint32_t>(engine())} * span;
            lowBits = static_cast<uint32_t>(product);
        }
    }
    return static_cast<int>(static_cast<int64_t>(low) + static_cast<int64_t>(product >> 32));
}

// A float in [0, 1): one 32-bit draw over 2^32, kept below 1 where the float rounds up to it.
float randomReal() {
    auto& engine = brindle::engineContext->random->engine;
    const float value = static_cast<float>(static_cast<uint32_t>(engine())) / 4294967296.0f;
    return value >= 1.0f ? std::nextafter(1.0f, 0.0f) : value;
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
