// The gallery scene. Its nodes: "bg" (the town, under the veil "shade"), "header"
// (section and page), "page" (the cards, rebuilt on every change), "caption" (the chosen
// picture's number and name) and "help" (the keys).
#include "game/RompGalleryScene.h"

#include <algorithm>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/action/Actions.h"
#include "engine/core/EngineContext.h"
#include "engine/input/InputManager.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "game/Assets.h"
#include "game/RompCharacters.h"
#include "game/RompRules.h"
#include "game/RompTitleScene.h"
#include "game/RompTownBackdrop.h"

namespace romp {

using namespace brindle;

namespace {

constexpr int kPerPage = 8;
constexpr float kCardW = 176.0f, kCardH = 208.0f;
constexpr float kSlide = 800.0f;

// The size a character is shown at in play: its picture times the game's factor (the player
// is drawn at three quarters).
Vec2 shownSize(const Sprite& sprite, int number) {
    const float f = number == assets::kPlayer ? 0.75f : assets::sheetScaleFactor(number);
    return sprite.size * f;
}

}  // namespace

const std::vector<GalleryPage>& galleryPages() {
    static const std::vector<GalleryPage> pages = [] {
        std::vector<GalleryPage> p;
        const auto& all = cast();
        for (int i = 0; i < static_cast<int>(all.size());) {
            int n = 0;
            while (i + n < static_cast<int>(all.size()) && n < kPerPage && all[i + n].section == all[i].section) ++n;
            p.push_back({i, n});
            i += n;
        }
        return p;
    }();
    return pages;
}

int galleryPageOf(int castIndex) {
    const auto& pages = galleryPages();
    for (int p = 0; p < static_cast<int>(pages.size()); ++p)
        if (castIndex >= pages[p].first && castIndex < pages[p].first + pages[p].count) return p;
    return 0;
}

RompGalleryScene* RompGalleryScene::create() {
    auto* scene = makeRegistered<RompGalleryScene>();
    scene->init();
    return scene;
}

void RompGalleryScene::onEnter() {
    scheduleUpdate(*this);
    addTownBackdrop(*this);
    Label* help = oneLineLabel("← → えらぶ　 ↑ ↓ ページ　 Esc / B もどる", 0.08f, 0xFFE8D8F0);
    help->position = Vec2(0.0f, -282.0f);
    addChild(help, "help", 5);
    showPage(0);
}

void RompGalleryScene::showPage(int direction) {
    const auto& all = cast();
    const GalleryPage& current = galleryPages()[page];
    if (pageNode_) pageNode_->runAction(RemoveSelf::create());
    removeChildrenByName("header");

    const std::string header = "ぎゃらりー　" + castSections()[all[current.first].section] + "　" +
                               std::to_string(page + 1) + " / " + std::to_string(galleryPages().size());
    Label* head = oneLineLabel(header, 0.11f, 0xFFFFE0F0);
    head->position = Vec2(0.0f, 262.0f);
    addChild(head, "header", 5);

    pageNode_ = Node::create();  // no init: the page itself draws nothing
    pageNode_->position = Vec2(kSlide * static_cast<float>(direction), 20.0f);
    addChild(pageNode_, "page", 2);
    pageNode_->runAction(MoveTo::create(Vec2(0.0f, 20.0f), direction != 0 ? 0.3f : 0.0f));
    for (int k = 0; k < current.count; ++k) {
        const CastEntry& entry = all[current.first + k];
        const int col = k % 4, row = k / 4;
        Node* card = Node::create();
        card->size = Vec2(kCardW, kCardH);
        card->position = Vec2(-285.0f + 190.0f * static_cast<float>(col), 110.0f - 222.0f * static_cast<float>(row));
        setColor(*card, Colors::White, 50);
        pageNode_->addChild(card, std::to_string(current.first + k).c_str(), 0);

        Sprite* figure = Sprite::create(assets::characterTexture(entry.number));
        figure->size = shownSize(*figure, entry.number) * 0.95f;
        // Stand the figure on the card's lower part, leaving room for the number below it.
        figure->position = Vec2(0.0f, -kCardH / 2.0f + 30.0f + figure->size.y / 2.0f);
        figure->transformDirty = true;
        card->addChild(figure, "figure", 1);
        // Idle: each picture sways at its own pace, so a page never stands still.
        const float sway = 0.6f + 0.07f * static_cast<float>(k);
        figure->runAction(RepeatForever::create(
            Sequence::create({RotateTo::create(5.0f, sway), RotateTo::create(-5.0f, sway)})), "idle");

        Label* number = oneLineLabel("No." + std::to_string(entry.number), 0.08f, 0xFFFFF4C0);
        number->position = Vec2(0.0f, -kCardH / 2.0f + 14.0f);
        card->addChild(number, "number", 2);
    }
    select(selected);
}

void RompGalleryScene::select(int index) {
    const auto& all = cast();
    selected = index;
    for (Node* card : pageNode_->children) {
        const bool chosen = card->name == std::to_string(selected);
        setColor(*card, chosen ? 0xFFFF8FB8 : Colors::White, chosen ? 150 : 50);
        Node* figure = card->getChildByName("figure");
        if (!figure) continue;
        for (Action* action : std::vector<Action*>(figure->actions))
            if (action->tag == "hop") figure->stopAction(action);
        if (chosen) {
            // The chosen one hops and grows a little, then keeps hopping.
            figure->runAction(RepeatForever::create(Sequence::create(
                                  {MoveBy::create(Vec2(0.0f, 16.0f), 0.16f), MoveBy::create(Vec2(0.0f, -16.0f), 0.16f),
                                   WaitTime::create(0.25f)})),
                              "hop");
        }
    }
    removeChildrenByName("caption");
    const CastEntry& entry = all[selected];
    Label* caption = oneLineLabel("No." + std::to_string(entry.number) + "　" + entry.name, 0.12f, 0xFFFFFFFF);
    caption->position = Vec2(0.0f, -238.0f);
    addChild(caption, "caption", 5);
}

void RompGalleryScene::update() {
    if (keyPressed(DIK_ESCAPE)) {
        requestScene(RompTitleScene::create());
        return;
    }
    const int count = static_cast<int>(cast().size());
    const int pages = static_cast<int>(galleryPages().size());
    int next = selected;
    int nextPage = page;
    if (keyPressed(DIK_RIGHT)) next = (selected + 1) % count;
    else if (keyPressed(DIK_LEFT)) next = (selected + count - 1) % count;
    else if (keyPressed(DIK_DOWN) || keyPressed(DIK_NEXT)) nextPage = (page + 1) % pages;
    else if (keyPressed(DIK_UP) || keyPressed(DIK_PRIOR)) nextPage = (page + pages - 1) % pages;
    else return;
    playEffect(assets::kJumpSound);
    if (nextPage != page) next = galleryPages()[nextPage].first;
    nextPage = galleryPageOf(next);
    if (nextPage == page) {
        select(next);
        return;
    }
    // Forward slides the new page in from the right, backward from the left; wrapping round
    // counts as the way the key points.
    const bool forward = keyPressed(DIK_RIGHT) || keyPressed(DIK_DOWN) || keyPressed(DIK_NEXT);
    page = nextPage;
    selected = next;
    showPage(forward ? 1 : -1);
}

void RompGalleryScene::inspect(nlohmann::ordered_json& out) const {
    out["selected"] = selected;
    out["page"] = page;
    out["number"] = cast()[selected].number;
}

}  // namespace romp
