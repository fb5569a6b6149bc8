// The title screen's scene, background, layers and panel.
#include "game/RompTitleScene.h"

#include "engine/action/Actions.h"
#include "engine/core/EngineContext.h"
#include "engine/render/Texture.h"
#include "engine/scene/Label.h"
#include "game/Assets.h"
#include "game/RompRules.h"
#include "game/RompTitleButton.h"

namespace romp {

using namespace brindle;

namespace {

// The labels the title shows from its first frame.
constexpr char kTitleText[] = "ミモザ・ラッシュ！";
constexpr char kPressSpaceText[] = "PRESS SPACE !!";
// In the order of girls A, B and C; the sprite layer picks them by index.
constexpr const char* kGirlNumbers[3] = {"1", "4", "5"};

}  // namespace

RompTitleScene* RompTitleScene::create() {
    auto* scene = makeRegistered<RompTitleScene>();
    scene->init();
    return scene;
}

FirstSceneNeeds RompTitleScene::firstNeeds() {
    // Built from the same constants as the labels, so a changed text reaches start-up too. The
    // string ends in "145".
    std::string text = std::string(kTitleText) + kPressSpaceText;
    for (const char* number : kGirlNumbers) text += number;
    return {{assets::kTitleBackground}, text};
}

void RompTitleScene::onEnter() {
    playMusic(assets::kTitleTune);
    // The girls are drawn first, so that their pictures decode while the title label waits
    // for the font.
    const TitleGirls girls = TitleGirls::draw();
    // The same draws go to the sprite layer below, so the pictures prefetched are the ones it
    // shows. A second draw there would ask for others.
    prefetchTextures(girls.textures());
    addChild(RompTitleBGI::create(), "bg", -1);
    addChild(RompTitleLabelLayer::create(), "label", 5);
    // The z values set the stacking, not the order of adding: girls at 3 lie under the title at 5,
    // and the panel at 10 under the later buttons at 11 and selector at 12.
    addChild(RompTitleSpriteLayer::create(girls), "sprite", 3);
    addChild(RompPressSpace::create(), "ps", 10);
}

RompTitleBGI* RompTitleBGI::create() {
    auto* bg = new RompTitleBGI();
    bg->initTextured(assets::kTitleBackground);
    registerObject(bg);
    return bg;
}

void RompTitleBGI::onEnter() {
    size = ScreenSize;
    transformDirty = true;
}

RompTitleLabelLayer* RompTitleLabelLayer::create() {
    auto* layer = makeRegistered<RompTitleLabelLayer>();
    layer->init();
    return layer;
}

void RompTitleLabelLayer::onEnter() {
    Label* title = Label::create(kTitleText, 1000.0f, 0.45f);
    setColor(*title, Colors::Pink);
    // Each round ends at 0.45, where the next begins, so the pulse repeats without a jump.
    title->runAction(RepeatForever::create(Sequence::create({ScaleTo::create(Vec2(0.55f, 0.55f), 0.5f),
                                                             ScaleTo::create(Vec2(0.45f, 0.45f), 0.5f)})),
                     "scale");
    addChild(title, "title", 0);
}

TitleGirls TitleGirls::draw() {
    TitleGirls g;
    // Each draw is a statement of its own, which fixes the order of the random calls. Nothing
    // rejects a repeat, so the same girl may come up twice.
    g.a = randomInt(assets::kFirstGirl, assets::kLastGirl);
    // Maps 0..1 to 0.25..1 s, so the swing time is never near zero; 0.5 gives 0.625 s.
    g.swing = randomReal() * 0.75f + 0.25f;
    g.b = randomInt(assets::kFirstGirl, assets::kLastGirl);
    // Maps 0..1 to 30..-30, so the sign picks the direction of the turn; 0.25 gives 15 and 0.5
    // gives 0.
    g.angle = (randomReal() * 2.0f - 1.0f) * -30.0f;
    g.c = randomInt(assets::kFirstGirl, assets::kLastGirl);
    return g;
}

std::vector<std::string> TitleGirls::textures() const {
    return {assets::characterTexture(a), assets::characterTexture(b), assets::characterTexture(c)};
}

RompTitleSpriteLayer* RompTitleSpriteLayer::create(const TitleGirls& girls) {
    auto* layer = makeRegistered<RompTitleSpriteLayer>();
    layer->init();
    // Must be set before the layer is entered, as onEnter() builds the sprites from it.
    layer->girls_ = girls;
    return layer;
}

namespace {

// The digit is a child of the girl, so it turns and scales with her.
void addDigit(Node& character, const char* digit) { character.addChild(Label::create(digit, 1000.0f, 1.0f)); }

}  // namespace

void RompTitleSpriteLayer::onEnter() {
    const TitleGirls& g = girls_;
    Sprite* a = Sprite::create(assets::characterTexture(g.a));
    const float fa = assets::sheetScaleFactor(g.a);
    a->scale = Vec2(fa, fa);
    const float swing = g.swing;
    // Each leg takes the whole swing time, so a swing of 0.625 s makes a full round of 1.25 s.
    a->runAction(RepeatForever::create(Sequence::create({RotateTo::create(45.0f, swing), RotateTo::create(-45.0f, swing)})));
    a->position = Vec2(-230.0f, -200.0f);
    a->transformDirty = true;
    addChild(a);
    addDigit(*a, kGirlNumbers[0]);

    Sprite* b = Sprite::create(assets::characterTexture(g.b));
    const float fb = assets::sheetScaleFactor(g.b);
    b->scale = Vec2(fb, fb);
    const float angle = g.angle;
    // RotateBy adds to the current angle, so repeating it spins her steadily: an angle of 15 each
    // half second makes 30 a second.
    b->runAction(RepeatForever::create(RotateBy::create(angle, 0.5f)));
    b->position = Vec2(230.0f, 200.0f);
    b->transformDirty = true;
    addChild(b);
    addDigit(*b, kGirlNumbers[1]);

    Sprite* c = Sprite::create(assets::characterTexture(g.c));
    const float fc = assets::sheetScaleFactor(g.c);
    // The targets are absolute scales, so the sheet's factor is multiplied in. With a factor of
    // 0.5 she jumps to 0.65, drops to 0.55 and rests there, a beat of 0.46 s.
    c->runAction(RepeatForever::create(Sequence::create({ScaleTo::create(Vec2(1.3f * fc, 1.3f * fc), 0.08f),
                                                         ScaleTo::create(Vec2(1.1f * fc, 1.1f * fc), 0.08f),
                                                         WaitTime::create(0.3f)})));
    c->position = Vec2(0.0f, 0.0f);
    c->transformDirty = true;
    addChild(c, "5", 1);
    addDigit(*c, kGirlNumbers[2]);
}

RompPressSpace* RompPressSpace::create() {
    auto* panel = makeRegistered<RompPressSpace>();
    panel->init();
    return panel;
}

void RompPressSpace::init() {
    Node::init();
    // Without this, update() would not be called and the panel would never see Space.
    scheduleUpdate(*this);
}

void RompPressSpace::onEnter() {
    setColor(*this, Colors::White, 128);
    // Comes to 490 x 105.
    size = Vec2(700.0f, 150.0f) * 0.7f;
    position = Vec2(0.0f, -150.0f);
    transformDirty = true;
    Label* text = Label::create(kPressSpaceText, 1000.0f, 0.35f);
    setColor(*text, Colors::Indigo);
    addChild(text);
    // Width and height change in opposite directions, so the panel is squashed wide, then tall,
    // over 2 s.
    runAction(RepeatForever::create(Sequence::create({ScaleTo::create(Vec2(1.05f, 0.95f), 1.0f),
                                                      ScaleTo::create(Vec2(0.95f, 1.05f), 1.0f)})));
}

void RompPressSpace::update() {
    if (!spacePressed()) return;
    // Leaving is run as an action rather than done on the spot, because the lines below still need
    // this node and its parent.
    runAction(RemoveSelf::create());
    auto* gallery = RompTitleGalleryButton::create();
    auto* play = RompTitlePlayButton::create();
    auto* setumei = RompTitleSetumeiButton::create();
    // The names do not follow the classes: "titlebutton" is the play button and "playbutton" the
    // gallery button. A lookup by name must use them as given here.
    parent->addChild(play, "titlebutton");
    parent->addChild(gallery, "playbutton");
    parent->addChild(setumei, "setumeibutton");
    // Added last, because the selector reads a button's position on entering. The arguments run
    // from the top row to the bottom, so that a rising index means moving down.
    parent->addChild(RompTitleButtonSelect::create(play, gallery, setumei), "buttonselect");
    playEffect(assets::kDecisionSound);
}

}  // namespace romp
