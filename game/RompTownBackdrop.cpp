// The town backdrop and the one-line labels of the gallery and the how-to-play scene.
#include "game/RompTownBackdrop.h"

#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "game/Assets.h"
#include "game/RompRules.h"

namespace romp {

using namespace brindle;

void addTownBackdrop(Node& scene) {
    scene.addChild(Sprite::create(assets::kBattleBackground), "bg", -1);
    Node* shade = Node::create();
    shade->size = ScreenSize;
    setColor(*shade, 0xFF1A1028, 170);
    scene.addChild(shade, "shade", 0);
}

Label* oneLineLabel(const std::string& text, float scale, uint32_t colour) {
    Label* label = Label::create(text.c_str(), 1000.0f, scale);
    label->wrapWidth = 1 << 20;
    setColor(*label, colour);
    return label;
}

}  // namespace romp
