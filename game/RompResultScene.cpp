// The result screen.
#include "game/RompResultScene.h"

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/EngineContext.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "game/Assets.h"
#include "game/RompBestScore.h"
#include "game/RompRules.h"
#include "game/RompTitleScene.h"

namespace romp {

using namespace brindle;

RompResultScene* RompResultScene::create(int catchCount) {
    auto* scene = makeRegistered<RompResultScene>();
    scene->init();
    scene->catchCount = catchCount;
    return scene;
}

void RompResultScene::onEnter() {
    scheduleUpdate(*this);
    const std::string text = "女の子を" + std::to_string(catchCount) + "人捕まえたぞ！";
    addChild(Label::create(text.c_str(), 50.0f, 0.25f));
    Sprite* bg = Sprite::create(assets::kResultBackground);
    bg->size = ScreenSize;
    bg->transformDirty = true;
    addChild(bg, "bg", -1);

    // The best count, on a layer of its own below the text, kept before it is shown.
    const std::optional<int> previous = loadBestScore();
    const bool record = !previous || catchCount > *previous;
    best = record ? catchCount : *previous;
    if (record) saveBestScore(catchCount);
    auto* layer = makeRegistered<Layer>();
    layer->init();
    addChild(layer, "best", 1);
    const std::string line = std::string(record && previous ? "しんきろく！　" : "") + "さいこう記録 : " +
                             std::to_string(best) + "人";
    Label* label = Label::create(line.c_str(), 50.0f, 0.14f);
    label->wrapWidth = 1 << 20;
    setColor(*label, record && previous ? 0xFFFFE066 : Colors::White);
    label->position = Vec2(0.0f, -72.0f);
    layer->addChild(label, "label", 0);

    // What the player does next, on a band of its own at the foot of the screen.
    Node* hint = Node::create();
    hint->size = Vec2(ScreenSize.x, 44.0f);
    hint->position = Vec2(0.0f, -262.0f);
    hint->transformDirty = true;
    setColor(*hint, Colors::Black, 128);
    addChild(hint, "hint", 2);
    Label* hintText = Label::create("スペースキーでタイトルへ", 50.0f, 0.11f);
    hintText->wrapWidth = 1 << 20;
    hint->addChild(hintText, "label", 0);
}

void RompResultScene::update() {
    if (spacePressed()) requestScene(RompTitleScene::create());
}

void RompResultScene::inspect(nlohmann::ordered_json& out) const {
    out["catchCount"] = catchCount;
    out["best"] = best;
}

}  // namespace romp
