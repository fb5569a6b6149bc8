// The lives panel.
#include "game/RompPlayerLife.h"

#include <string>

#include <nlohmann/json.hpp>

#include "engine/action/Actions.h"
#include "engine/core/EngineContext.h"
#include "engine/scene/Sprite.h"
#include "game/Assets.h"
#include "game/GameEndSprite.h"
#include "game/RompRules.h"

namespace romp {

using namespace brindle;

namespace {
constexpr int kLives = 3;
constexpr int kMarkCell = 52;  // the mark's 16 x 16 cell of the default sheet
constexpr float kHeartSpacing = 100.0f;  // each heart's own space in the panel, 100 x 100
// The cross, on a heart drawn at twice its size, lands from a little larger than it stays:
// about 85 pixels across at the start and 70 at rest (its arms fill 16 x 2 x scale pixels,
// turned 45 degrees), so that it never reaches past its heart's space into the next one or
// off the panel.
constexpr float kMarkStartScale = 2.4f;
constexpr float kMarkScale = 2.0f;
}  // namespace

RompPlayerLife* RompPlayerLife::create() {
    auto* life = makeRegistered<RompPlayerLife>();
    life->hitCount = 0;
    life->init();
    return life;
}

void RompPlayerLife::onEnter() {
    size = Vec2(300.0f, 100.0f);
    setColor(*this, Colors::Black, 128);
    position = Vec2(250.0f, 200.0f);
    transformDirty = true;
    const char* names[kLives] = {"1", "2", "3"};
    for (int i = 0; i < kLives; ++i) {
        Sprite* heart = Sprite::create(assets::kHeart);
        heart->position = Vec2(-kHeartSpacing + kHeartSpacing * static_cast<float>(i), 0.0f);
        heart->scale = Vec2(2.0f, 2.0f);
        heart->transformDirty = true;
        addChild(heart, names[i], 0);
    }
}

void RompPlayerLife::loseLife() {
    if (hitCount >= kLives) return;
    ++hitCount;
    Sprite* mark = Sprite::create("default", kMarkCell, Vec2(16.0f, 16.0f));
    if (Node* heart = getChildByName(std::to_string(hitCount))) {
        heart->addChild(mark);
        setColor(*heart, Colors::Black);
    }
    setColor(*mark, Colors::Red);
    mark->scale = Vec2(kMarkStartScale, kMarkStartScale);
    mark->rotation = 45.0f;
    mark->transformDirty = true;
    setAlpha(*mark, 0);
    mark->runAction(Spawn::create({FadeIn::create(1.0f, 255.0f), ScaleTo::create(Vec2(kMarkScale, kMarkScale), 1.0f)}));
    if (hitCount == kLives && parent) parent->addChild(GameEndSprite::create());
}

void RompPlayerLife::inspect(nlohmann::ordered_json& out) const { out["hitCount"] = hitCount; }

}  // namespace romp
