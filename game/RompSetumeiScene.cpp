// The how-to-play scene. Its nodes: "bg" (the town, under the veil "shade"), "header", "help"
// and the panels "lanes", "strike", "catch", "enemy", "angry" and "hearts", each holding a "demo"
// node whose children act the rule out on a loop.
#include "game/RompSetumeiScene.h"

#include <initializer_list>
#include <string>

#include "engine/action/Actions.h"
#include "engine/core/EngineContext.h"
#include "engine/input/InputManager.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "game/Assets.h"
#include "game/RompPlayGirl.h"
#include "game/RompRules.h"
#include "game/RompTitleScene.h"
#include "game/RompTownBackdrop.h"

namespace romp {

using namespace brindle;

namespace {

constexpr float kPanelW = 384.0f, kPanelH = 156.0f;
constexpr uint32_t kKeyColour = 0xFFFFE27A;
constexpr uint32_t kTextColour = 0xFFFFFFFF;

Sprite* character(int number, float height) {
    Sprite* s = Sprite::create(assets::characterTexture(number));
    s->size = s->size * (height / s->size.y);
    s->transformDirty = true;
    return s;
}

// Two strips of lane tiles, as in play, at the demo's scale.
void miniLanes(Node& demo, std::initializer_list<float> ys) {
    for (float y : ys)
        for (int i = 0; i < 9; ++i) {
            Sprite* tile = Sprite::create(assets::kLaneTiles, 0, Vec2(assets::kLaneTileCell, assets::kLaneTileCell));
            tile->size = Vec2(16.0f, 16.0f);
            tile->position = Vec2(-64.0f + 16.0f * static_cast<float>(i), y);
            tile->transformDirty = true;
            demo.addChild(tile, "tile", 0);
        }
}

// A panel: translucent card, the demo on its left, the key line and two lines on its right.
Node* panel(Node& scene, const char* name, float x, float y, const std::string& keys,
            std::initializer_list<const char*> lines) {
    Node* card = Node::create();
    card->size = Vec2(kPanelW, kPanelH);
    card->position = Vec2(x, y);
    setColor(*card, 0xFF2A1838, 150);
    scene.addChild(card, name, 1);
    Label* key = oneLineLabel(keys, 0.082f, kKeyColour);
    key->anchor = Vec2(0.0f, 0.5f);
    key->position = Vec2(-42.0f, 46.0f);
    card->addChild(key, "keys", 2);
    float lineY = 6.0f;
    for (const char* line : lines) {
        Label* l = oneLineLabel(line, 0.078f, kTextColour);
        l->anchor = Vec2(0.0f, 0.5f);
        l->position = Vec2(-42.0f, lineY);
        card->addChild(l, "text", 2);
        lineY -= 34.0f;
    }
    Node* demo = Node::create();  // no init: draws nothing itself
    demo->position = Vec2(-120.0f, 0.0f);
    card->addChild(demo, "demo", 1);
    return demo;
}

// Runs steps in order, then again, for ever.
void loop(Node& node, std::initializer_list<Action*> steps) { node.runAction(RepeatForever::create(Sequence::create(steps))); }

void lanesDemo(Node& demo) {
    miniLanes(demo, {6.0f, -58.0f});
    Sprite* player = character(assets::kPlayer, 62.0f);
    player->position = Vec2(-30.0f, 45.0f);
    demo.addChild(player, "player", 2);
    loop(*player, {WaitTime::create(0.6f), MoveTo::create(Vec2(-30.0f, -19.0f), 0.25f), WaitTime::create(0.6f),
                   MoveTo::create(Vec2(-30.0f, 45.0f), 0.25f)});
}

void slash(Node& demo, float x, float y) {
    const Vec2 cell(assets::kSlashCell, assets::kSlashCell);
    Node* front = Node::create();
    front->position = Vec2(x, y);
    demo.addChild(front, "effect", 3);
    front->runAction(Sequence::create(
        {AnimationChip::create(assets::kSlashFront, cell, assets::kSlashFrames, 0.04f, assets::kSlashFirstCell),
         CreateAction::create([front] { front->size = Vec2(0.0f, 0.0f); }), RemoveSelf::create()}));
    front->scale = Vec2(0.55f, 0.55f);
    front->transformDirty = true;
}

void strikeDemo(Node& demo) {
    miniLanes(demo, {-40.0f});
    Sprite* player = character(assets::kPlayer, 62.0f);
    player->position = Vec2(-40.0f, -1.0f);
    demo.addChild(player, "player", 2);
    Node* root = &demo;
    loop(*player, {WaitTime::create(0.8f), CreateAction::create([root] { slash(*root, 10.0f, 0.0f); }),
                   RotateTo::create(20.0f, 0.05f), RotateTo::create(0.0f, 0.05f)});
}

void catchDemo(Node& demo) {
    miniLanes(demo, {-40.0f});
    Sprite* player = character(assets::kPlayer, 62.0f);
    player->position = Vec2(-40.0f, -1.0f);
    demo.addChild(player, "player", 2);
    Sprite* girl = character(13, 56.0f);
    girl->position = Vec2(60.0f, -4.0f);
    demo.addChild(girl, "girl", 1);
    Sprite* heart = Sprite::create(assets::kHeart);
    heart->size = Vec2(20.0f, 20.0f);
    heart->position = Vec2(-40.0f, 40.0f);
    setAlpha(*heart, 0);
    demo.addChild(heart, "heart", 3);
    loop(*girl, {MoveTo::create(Vec2(-30.0f, -4.0f), 0.9f),
                 CreateAction::create([girl, heart] {
                     setAlpha(*girl, 0);
                     setAlpha(*heart, 0);
                     heart->position = Vec2(-40.0f, 40.0f);
                     heart->runAction(Spawn::create({FadeIn::create(0.2f, 255.0f), MoveBy::create(Vec2(0.0f, 24.0f), 0.6f)}));
                 }),
                 WaitTime::create(0.7f), CreateAction::create([girl, heart] {
                     setAlpha(*heart, 0);
                     setAlpha(*girl, 255);
                     girl->position = Vec2(60.0f, -4.0f);
                     girl->transformDirty = true;
                 })});
}

void enemyDemo(Node& demo) {
    miniLanes(demo, {-40.0f});
    Sprite* player = character(assets::kPlayer, 62.0f);
    player->position = Vec2(-40.0f, -1.0f);
    demo.addChild(player, "player", 2);
    Sprite* enemy = character(36, 54.0f);
    enemy->position = Vec2(60.0f, -5.0f);
    demo.addChild(enemy, "enemy", 1);
    Node* root = &demo;
    loop(*enemy, {MoveTo::create(Vec2(5.0f, -5.0f), 0.7f),
                  CreateAction::create([root, player] {
                      slash(*root, 10.0f, 0.0f);
                      player->runAction(Sequence::create({RotateTo::create(20.0f, 0.05f), RotateTo::create(0.0f, 0.05f)}));
                  }),
                  Spawn::create({MoveBy::create(Vec2(70.0f, 50.0f), 0.6f), RotateBy::create(-540.0f, 0.6f)}),
                  CreateAction::create([enemy] {
                      enemy->rotation = 0.0f;
                      enemy->position = Vec2(60.0f, -5.0f);
                      enemy->transformDirty = true;
                  }),
                  WaitTime::create(0.3f)});
}

void angryDemo(Node& demo) {
    miniLanes(demo, {-40.0f});
    Sprite* player = character(assets::kPlayer, 62.0f);
    player->position = Vec2(-50.0f, -1.0f);
    demo.addChild(player, "player", 2);
    Sprite* girl = character(6, 56.0f);
    girl->position = Vec2(40.0f, -4.0f);
    demo.addChild(girl, "girl", 1);
    // Her picture is 56 pixels high here, not about 130: the mark at 0.8, which drawing applies
    // twice to a plain node, is 0.64 of its size in play, so it still reads.
    addAngerMark(*girl, 0.8f);
    // She shakes with anger, then charges through the player and comes back round.
    loop(*girl, {RotateTo::create(8.0f, 0.1f), RotateTo::create(-8.0f, 0.1f), RotateTo::create(8.0f, 0.1f),
                 RotateTo::create(0.0f, 0.1f), MoveTo::create(Vec2(-62.0f, -4.0f), 0.3f),
                 CreateAction::create([player] {
                     player->runAction(Sequence::create({RotateTo::create(-25.0f, 0.08f), RotateTo::create(0.0f, 0.2f)}));
                 }),
                 WaitTime::create(0.3f), CreateAction::create([girl] {
                     girl->position = Vec2(40.0f, -4.0f);
                     girl->transformDirty = true;
                 }),
                 WaitTime::create(0.3f)});
}

void heartsDemo(Node& demo) {
    Node* hearts[3];
    for (int i = 0; i < 3; ++i) {
        Sprite* heart = Sprite::create(assets::kHeart);
        heart->size = Vec2(36.0f, 36.0f);
        heart->position = Vec2(-50.0f + 50.0f * static_cast<float>(i), 0.0f);
        heart->transformDirty = true;
        demo.addChild(heart, std::to_string(i + 1).c_str(), 1);
        hearts[i] = heart;
    }
    // One heart after another goes black; then all three come back.
    Node* h0 = hearts[0], *h1 = hearts[1], *h2 = hearts[2];
    auto lose = [](Node* heart) {
        return CreateAction::create([heart] {
            setColor(*heart, Colors::Black);
            heart->scale = Vec2(1.25f, 1.25f);
            heart->transformDirty = true;
            heart->runAction(ScaleTo::create(Vec2(1.0f, 1.0f), 0.3f));
        });
    };
    loop(demo, {WaitTime::create(0.8f), lose(h0), WaitTime::create(0.8f), lose(h1), WaitTime::create(0.8f), lose(h2),
                WaitTime::create(1.0f), CreateAction::create([h0, h1, h2] {
                    for (Node* heart : {h0, h1, h2}) setColor(*heart, Colors::White);
                })});
}

}  // namespace

RompSetumeiScene* RompSetumeiScene::create() {
    auto* scene = makeRegistered<RompSetumeiScene>();
    scene->init();
    return scene;
}

void RompSetumeiScene::onEnter() {
    scheduleUpdate(*this);
    addTownBackdrop(*this);
    Label* header = oneLineLabel("げいむの説明", 0.12f, 0xFFFFE0F0);
    header->position = Vec2(0.0f, 266.0f);
    addChild(header, "header", 2);

    const float left = -198.0f, right = 198.0f;
    lanesDemo(*panel(*this, "lanes", left, 150.0f, "Space / A ボタン", {"レーンを かえる", "タイトルでは けってい"}));
    strikeDemo(*panel(*this, "strike", right, 150.0f, "Z / X ボタン", {"まえを こうげき", "てきを ふきとばす"}));
    catchDemo(*panel(*this, "catch", left, -12.0f, "女の子に ふれると", {"つかまえる！", "たくさん あつめよう"}));
    enemyDemo(*panel(*this, "enemy", right, -12.0f, "てきに ふれると", {"ハートが へる", "Z で ふきとばそう"}));
    angryDemo(*panel(*this, "angry", left, -174.0f, "女の子を たたくと", {"おこって つっこんでくる", "ふれると ハートが へる"}));
    heartsDemo(*panel(*this, "hearts", right, -174.0f, "ハートは 3つ", {"ぜんぶ なくなると おわり", "さいごまで にげきろう"}));

    Label* help = oneLineLabel("↑ ↓ / 十字キー えらぶ　　Esc / B ボタン もどる", 0.08f, 0xFFE8D8F0);
    help->position = Vec2(0.0f, -281.0f);
    addChild(help, "help", 2);
}

void RompSetumeiScene::update() {
    if (keyPressed(DIK_ESCAPE)) requestScene(RompTitleScene::create());
}

}  // namespace romp
