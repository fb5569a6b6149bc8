// Drawn rectangles read back from the software renderer: anchors, rotation, mirroring,
// alpha; vertex colours and the double own scale.
#include <gtest/gtest.h>


#include "engine/render/PoligonBufferArray2D.h"
#include "engine/scene/Sprite.h"
#include "support/Support.h"

namespace {

using brindle::Node;
using testing_support::HeadlessEngine;

constexpr uint32_t kRed = 0xFFFF0000, kBlue = 0xFF0000FF, kBlack = 0xFF000000;

// A 16 x 16 picture: `first` in the top (or left) half, `second` in the other.
void writeHalves(const std::string& name, bool vertical, uint32_t first, uint32_t second) {
    std::vector<uint32_t> px(16 * 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) px[y * 16 + x] = ((vertical ? y : x) < 8) ? first : second;
    std::string error;
    ASSERT_TRUE(testing_support::writeTestPicture(name, px, 16, 16, &error)) << error;
}

uint32_t rgb(uint32_t argb) { return argb & 0xFFFFFF; }

// The bounds of the pixels that are not black, in window pixels (top-left origin).
struct Bounds {
    int left = 9999, top = 9999, right = -1, bottom = -1;
};
Bounds litBounds(HeadlessEngine& e) {
    const auto& px = e.render();
    Bounds b;
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x)
            if (rgb(px[y * 800 + x]) != 0) {
                b.left = std::min(b.left, x), b.right = std::max(b.right, x);
                b.top = std::min(b.top, y), b.bottom = std::max(b.bottom, y);
            }
    return b;
}

TEST(NodeDraw, AnchoredRectangles) {
    struct Case {
        float anchorX, anchorY;
        int left, top, right, bottom;  // inclusive window pixels
    } cases[] = {
        {0.5f, 0.5f, 350, 275, 449, 324},  // x 350..450, y 275..325 from the bottom
        {0.0f, 0.0f, 400, 250, 499, 299},  // x 400..500, y 300..350
        {1.0f, 1.0f, 300, 300, 399, 349},
    };
    for (const Case& c : cases) {
        HeadlessEngine engine;
        Node* n = Node::create();
        n->size = {100, 50};
        n->anchor = {c.anchorX, c.anchorY};
        engine.scene().addChild(n);
        const Bounds b = litBounds(engine);
        EXPECT_EQ(b.left, c.left) << c.anchorX;
        EXPECT_EQ(b.top, c.top) << c.anchorX;
        EXPECT_EQ(b.right, c.right) << c.anchorX;
        EXPECT_EQ(b.bottom, c.bottom) << c.anchorX;
    }
}

TEST(NodeDraw, OwnScaleAppliesTwiceToTheQuadAndOnceToChildren) {
    HeadlessEngine engine;
    Node* n = Node::create();
    n->size = {16, 16};
    n->scale = {2, 2};
    n->color = kBlue;
    Node* child = Node::create();
    child->size = {2, 2};
    child->position = {10, 0};
    child->color = kRed;
    engine.scene().addChild(n);
    n->addChild(child);
    const auto& px = engine.render();
    const Bounds b = litBounds(engine);
    EXPECT_EQ(b.right - b.left + 1, 64);
    EXPECT_EQ(b.bottom - b.top + 1, 64);
    // The child sits 20 pixels right of the centre, drawn 8 x 8 (its own scale 1, parent's 2).
    EXPECT_EQ(rgb(px[300 * 800 + 420]), rgb(kRed));
    EXPECT_EQ(rgb(px[300 * 800 + 425]), rgb(kBlue));
}

TEST(NodeDraw, RotationTurnsCounterClockwise) {
    // Where the image's top half (red) lands, sampled 20 pixels from the centre.
    struct Case {
        float rotation;
        int redX, redY, blueX, blueY;
    } cases[] = {
        {0, 400, 280, 400, 320},
        {90, 380, 300, 420, 300},  // the top edge ends up on the left
        {180, 400, 320, 400, 280},
        {270, 420, 300, 380, 300},
    };
    for (const Case& c : cases) {
        HeadlessEngine engine;
        writeHalves("test/topred.png", true, kRed, kBlue);
        brindle::Sprite* s = brindle::Sprite::create("test/topred.png");
        s->size = {100, 50};
        s->rotation = c.rotation;
        engine.scene().addChild(s);
        const auto& px = engine.render();
        EXPECT_EQ(rgb(px[c.redY * 800 + c.redX]), rgb(kRed)) << c.rotation;
        EXPECT_EQ(rgb(px[c.blueY * 800 + c.blueX]), rgb(kBlue)) << c.rotation;
        const Bounds b = litBounds(engine);
        const bool upright = static_cast<int>(c.rotation) % 180 == 0;
        EXPECT_EQ(b.right - b.left + 1, upright ? 100 : 50) << c.rotation;
        EXPECT_EQ(b.bottom - b.top + 1, upright ? 50 : 100) << c.rotation;
    }
}

TEST(NodeDraw, FlippedXMirrorsInsideTheSameRectangle) {
    for (bool flipped : {false, true}) {
        HeadlessEngine engine;
        writeHalves("test/leftred.png", false, kRed, kBlue);
        brindle::Sprite* s = brindle::Sprite::create("test/leftred.png");
        s->size = {100, 50};
        s->flippedX = flipped;
        engine.scene().addChild(s);
        const auto& px = engine.render();
        const Bounds b = litBounds(engine);
        EXPECT_EQ(b.left, 350);
        EXPECT_EQ(b.right, 449);
        EXPECT_EQ(rgb(px[300 * 800 + 360]), rgb(flipped ? kBlue : kRed));
        EXPECT_EQ(rgb(px[300 * 800 + 440]), rgb(flipped ? kRed : kBlue));
    }
}

TEST(NodeDraw, HalfAlphaBlendsOverBlack) {
    HeadlessEngine engine;
    Node* n = Node::create();
    n->size = {20, 20};
    n->color = 0x80FFFFFF;
    engine.scene().addChild(n);
    const auto& px = engine.render();
    const uint32_t p = px[300 * 800 + 400];
    for (int shift : {0, 8, 16}) EXPECT_NEAR(static_cast<int>((p >> shift) & 0xFF), 0x80, 1);
    EXPECT_EQ(n->quad->quadVertices[0].diffuse >> 24, 0x80u);
}

TEST(NodeDraw, ParentAlphaReachesVerticesOnlyThroughTheColourStep) {
    HeadlessEngine engine;
    Node* parent = Node::create();
    parent->color = 0x80FFFFFF;
    Node* child = Node::create();
    child->size = {10, 10};
    engine.scene().addChild(parent);
    parent->addChild(child);
    engine.render();
    EXPECT_EQ(child->quad->quadVertices[0].diffuse >> 24, 0xFFu);
    parent->color = 0x80FFFFFF;  // same colour, but marked changed: only the colour step runs
    parent->colorDirty = true;
    engine.render();
    for (int i = 0; i < 6; ++i) EXPECT_EQ(child->quad->quadVertices[i].diffuse >> 24, 0x80u);
}

TEST(NodeDraw, HiddenNodeHidesItsSubtree) {
    HeadlessEngine engine;
    Node* parent = Node::create();
    parent->size = {10, 10};
    parent->visible = false;
    Node* child = Node::create();
    child->size = {40, 40};
    child->position = {100, 0};
    engine.scene().addChild(parent);
    parent->addChild(child);
    EXPECT_EQ(litBounds(engine).right, -1);
}

TEST(NodeDraw, SceneWithoutChildrenDrawsNothing) {
    HeadlessEngine engine;
    engine.scene().size = {800, 600};  // its own quad is never drawn
    const auto& px = engine.render();
    EXPECT_EQ(px[300 * 800 + 400], kBlack);
}

TEST(NodeDraw, LayerChildAtOriginIsAtTheWindowCentre) {
    HeadlessEngine engine;
    auto* layer = brindle::makeRegistered<brindle::Layer>();
    layer->init();
    Node* n = Node::create();
    n->size = {2, 2};
    engine.scene().addChild(layer);
    layer->addChild(n);
    const Bounds b = litBounds(engine);
    EXPECT_EQ(b.left, 399);
    EXPECT_EQ(b.top, 299);
    EXPECT_EQ(b.right, 400);
    EXPECT_EQ(b.bottom, 300);
}

}  // namespace

namespace {

TEST(NodeDraw, PictureAtItsOwnSizeShowsEveryTexelOnce) {
    // Column x has red 16x, row y green 16y: every drawn pixel names the texel it shows.
    std::vector<uint32_t> px(16 * 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) px[y * 16 + x] = 0xFF000000u | (x * 16u) << 16 | (y * 16u) << 8;
    std::string error;
    ASSERT_TRUE(testing_support::writeTestPicture("test/texels.png", px, 16, 16, &error)) << error;
    // Upright (drawn as one copy) and slightly turned (drawn as triangles).
    for (float rotation : {0.0f, 0.5f}) {
        HeadlessEngine engine;
        brindle::Sprite* s = brindle::Sprite::create("test/texels.png");
        s->rotation = rotation;
        engine.scene().addChild(s);
        const auto& f = engine.render();
        for (int i = 0; i < 16; ++i) {
            EXPECT_EQ((f[300 * 800 + 392 + i] >> 16) & 0xFF, 16u * i) << rotation << " column " << i;
            EXPECT_EQ((f[(292 + i) * 800 + 400] >> 8) & 0xFF, 16u * i) << rotation << " row " << i;
        }
    }
}

}  // namespace
