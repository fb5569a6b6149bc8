// Title buttons and the selector.
#include "game/RompTitleButton.h"

#include <vector>

#include <nlohmann/json.hpp>

#include "engine/action/Actions.h"
#include "engine/core/EngineContext.h"
#include "engine/input/InputManager.h"
#include "engine/scene/Label.h"
#include "game/Assets.h"
#include "game/RompGalleryScene.h"
#include "game/RompPlayScene.h"
#include "game/RompRules.h"
#include "game/RompSetumeiScene.h"

namespace romp {

using namespace brindle;

namespace {

// Makes the title's three menu buttons and the selector that drives them. The buttons read no
// keys: the selector polls them, keeps the chosen index and sends "select" to that button, which
// requests its scene. Colour, size and text colour of the buttons are rewritten by the selector on
// each move. The buttons have to enter before the selector, which takes its height from their
// positions.
constexpr int kButtonZ = 11;
// The chosen button: mimosa yellow, nearly opaque, its text in the title's deep plum, a little
// larger; the small cursor alone was lost beside the characters swinging behind the buttons.
constexpr uint32_t kChosenFill = 0xFFFFD84A;
constexpr int kChosenAlpha = 235;
constexpr uint32_t kChosenText = 0xFF4A1850;
constexpr float kChosenScale = 1.08f;

template <class Button>
Button* createButton() {
    auto* button = makeRegistered<Button>();
    button->init();
    return button;
}

void buildButton(Node& button, float y, const char* text) {
    button.position = Vec2(0.0f, y);
    // highlight gives unchosen buttons the same black at 128, so a new resting look must be
    // changed in both places.
    setColor(button, Colors::Black, 128);
    button.size = Vec2(400.0f, 90.0f);
    button.transformDirty = true;
    button.z = kButtonZ;
    button.addChild(Label::create(text, 1000.0f, 0.3f));
}

}  // namespace

RompTitlePlayButton* RompTitlePlayButton::create() { return createButton<RompTitlePlayButton>(); }
void RompTitlePlayButton::onEnter() { buildButton(*this, 0.0f, "女の子を捕える"); }
void RompTitlePlayButton::receive(const std::string& message) {
    if (message == "select") requestScene(RompPlayScene::create());
}

RompTitleGalleryButton* RompTitleGalleryButton::create() { return createButton<RompTitleGalleryButton>(); }
void RompTitleGalleryButton::onEnter() { buildButton(*this, -100.0f, "ぎゃらりー"); }
void RompTitleGalleryButton::receive(const std::string& message) {
    if (message == "select") requestScene(RompGalleryScene::create());
}

RompTitleSetumeiButton* RompTitleSetumeiButton::create() { return createButton<RompTitleSetumeiButton>(); }
void RompTitleSetumeiButton::onEnter() { buildButton(*this, -200.0f, "げいむの説明"); }
void RompTitleSetumeiButton::receive(const std::string& message) {
    if (message == "select") requestScene(RompSetumeiScene::create());
}

RompTitleButtonSelect* RompTitleButtonSelect::create(Node* play, Node* gallery, Node* setumei) {
    auto* select = makeRegistered<RompTitleButtonSelect>();
    select->buttons[0] = play;
    select->buttons[1] = gallery;
    select->buttons[2] = setumei;
    // Each retain is matched by a release in onExit. The pointers are used unchecked here and in
    // onEnter, so all three must be given.
    for (Node* button : select->buttons) button->retain();
    select->selected = 0;
    return select;
}

void RompTitleButtonSelect::onEnter() {
    position = Vec2(position.x, buttons[selected]->position.y);
    transformDirty = true;
    Sprite* cursor = Sprite::create(assets::characterTexture(assets::kTitleCursor));
    addChild(cursor, "sprite");
    scheduleUpdate(*this);
    // One above kButtonZ, so the cursor is drawn over the buttons.
    z = 12;
    cursor->position = Vec2(-225.0f, 0.0f);
    // The two moves cancel out, so the cursor swings between -225 and -195 without drifting: a
    // quick push to the right, then a slow return.
    cursor->runAction(RepeatForever::create(Sequence::create({MoveBy::create(Vec2(30.0f, 0.0f), 0.15f),
                                                              MoveBy::create(Vec2(-30.0f, 0.0f), 0.5f)})));
    cursor->scale = Vec2(0.85f, 0.85f);
    cursor->transformDirty = true;
    highlight();
}

void RompTitleButtonSelect::highlight() {
    for (int i = 0; i < 3; ++i) {
        Node* button = buttons[i];
        if (!button) continue;
        const bool chosen = i == selected;
        setColor(*button, chosen ? kChosenFill : Colors::Black, chosen ? kChosenAlpha : 128);
        for (Node* child : button->children) setColor(*child, chosen ? kChosenText : Colors::White, 255);
        // Works on a copy, since stopAction may change the list being walked. Stopping the old
        // "grow" first keeps two scalings from pulling at one button when keys come quickly.
        for (Action* action : std::vector<Action*>(button->actions))
            if (action->tag == "grow") button->stopAction(action);
        const float scale = chosen ? kChosenScale : 1.0f;
        button->runAction(ScaleTo::create(Vec2(scale, scale), 0.08f), "grow");
    }
}

void RompTitleButtonSelect::onExit() {
    for (Node*& button : buttons) {
        if (button) button->release();
        // The loop variable is a reference, so this clears the array itself. highlight and update
        // test for null, and a second onExit releases nothing twice.
        button = nullptr;
    }
}

void RompTitleButtonSelect::update() {
    if (spacePressed()) {
        if (Node* button = buttons[selected]) button->receive("select");
        playEffect(assets::kDecisionSound);
        // Space wins over Up and Down pressed in the same frame, so the selection can't move after
        // a choice.
        return;
    }
    // Up and Down walk the column and wrap round; the selector glides to its button.
    const int step = (keyPressed(DIK_DOWN) ? 1 : 0) - (keyPressed(DIK_UP) ? 1 : 0);
    if (step == 0 || !buttons[0]) return;
    // Adding 3 keeps the left side of % from going negative: Up from 0 gives (0 - 1 + 3) % 3 = 2,
    // and Down from 2 gives 6 % 3 = 0.
    selected = (selected + step + 3) % 3;
    highlight();
    for (Action* action : std::vector<Action*>(actions))
        if (action->tag == "glide") stopAction(action);
    // The target is the button's own height and not a distance, so a glide cut short by the next
    // key press still ends exactly on a button.
    runAction(MoveTo::create(Vec2(position.x, buttons[selected]->position.y), 0.1f), "glide");
    playEffect(assets::kJumpSound);
}

void RompTitleButtonSelect::inspect(nlohmann::ordered_json& out) const { out["selected"] = selected; }

}  // namespace romp
