// Labels with the real font: glyph records of Japanese and Latin text, and screenshots of the
// title and the "PRESS SPACE !!" text at the scales the title screen uses. The pictures are
// written into a temporary folder (label-title.png, label-press-space.png; the test's output
// names it) for a look by eye.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/render/Colors.h"
#include "engine/scene/Label.h"
#include "platform/Image.h"
#include "support/Process.h"
#include "support/Support.h"

using brindle::Label;

namespace {

int luminance(uint32_t argb) {
    return static_cast<int>(((argb >> 16) & 0xFF) * 299 + ((argb >> 8) & 0xFF) * 587 + (argb & 0xFF) * 114) / 1000;
}

struct Ink {
    int count = 0, partial = 0;  // inked pixels, and those only partly covered
    int left = 800, right = -1, top = 600, bottom = -1;  // their bounding box, window pixels
    int columnRuns = 0;  // runs of inked columns: letters and groups of touching letters
};

// Pixels that differ from the background by more than a quarter of the full contrast to the
// text colour count as ink; "partial" ones lie between a quarter and three quarters.
Ink measureInk(const std::vector<uint32_t>& frame, uint32_t background, uint32_t text) {
    Ink ink;
    const int lb = luminance(background), span = luminance(text) - lb;
    std::vector<bool> column(800, false);
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) {
            const double t = static_cast<double>(luminance(frame[y * 800 + x]) - lb) / span;
            if (t < 0.25) continue;
            ++ink.count;
            ink.partial += t < 0.75;
            ink.left = std::min(ink.left, x), ink.right = std::max(ink.right, x);
            ink.top = std::min(ink.top, y), ink.bottom = std::max(ink.bottom, y);
            column[x] = true;
        }
    for (int x = 0; x < 800; ++x) ink.columnRuns += column[x] && (x == 0 || !column[x - 1]);
    return ink;
}

class LabelFont : public ::testing::Test {
protected:
    testing_support::HeadlessEngine engine;

    // A full-screen backdrop and one label at the scene's centre, shown after two frames.
    Label* show(const char* text, float scale, uint32_t color, uint32_t background) {
        brindle::Node* backdrop = brindle::Node::create();
        backdrop->size = brindle::ScreenSize;
        backdrop->color = background;
        engine.scene().addChild(backdrop, "bg", -1);
        Label* label = Label::create(text, 1000.0f, scale);
        label->color = color;
        engine.scene().addChild(label);
        engine.tick();
        engine.render();
        engine.tick();
        return label;
    }
    void save(const char* file) {
        const auto& frame = engine.render();
        const std::string path = testing_support::makeTempDir("labels") + "/" + file;
        std::string error;
        EXPECT_TRUE(platform::image::savePng(path, frame.data(), 800, 600, &error)) << error;
        std::printf("the label's picture: %s\n", path.c_str());
    }
    // The rectangle the text may cover (window pixels): the line's advances from the pen
    // start, from one ascent above the baseline to one descent below, scaled.
    void expectInkInsideTheLine(const Label& label, const Ink& ink, float scale) {
        const auto& m = label.glyphs[0].textMetrics;
        const float penX0 = std::trunc(-0.5f * label.size.x), penY0 = std::trunc(0.5f * label.size.y);
        const float left = 400 + scale * penX0, right = left + scale * label.size.x;
        const float top = 300 - scale * (penY0 + m.tmAscent), bottom = 300 - scale * (penY0 - m.tmDescent);
        EXPECT_GE(ink.left, left - 2);
        EXPECT_LE(ink.right, right + 2);
        EXPECT_GE(ink.top, top - 2);
        EXPECT_LE(ink.bottom, bottom + 2);
        // The ink spans the line: no glyph is missing at either end.
        EXPECT_GT(ink.right - ink.left, 0.9f * (right - left));
    }
};

}  // namespace

TEST_F(LabelFont, JapaneseTextGivesOneInkedGlyphPerCharacter) {
    Label* label = Label::create("女の子を捕える", 1000.0f, 0.3f);
    ASSERT_EQ(label->glyphs.size(), 7u);
    int width = 0;
    for (const auto& g : label->glyphs) {
        EXPECT_GT(g.glyphMetrics.gmBlackBoxX, 50u);
        EXPECT_GT(g.glyphMetrics.gmBlackBoxY, 50u);
        ASSERT_NE(g.glyphTexture, nullptr);
        EXPECT_EQ(g.glyphTexture->width() % 4, 0);
        EXPECT_EQ(g.glyphTexture->height(), static_cast<int>(g.glyphMetrics.gmBlackBoxY));
        const auto& t = g.glyphTexture->texels();
        EXPECT_TRUE(std::any_of(t.begin(), t.end(), [](uint32_t v) { return (v >> 24) == 255; }));
        width += g.glyphMetrics.gmCellIncX;
    }
    EXPECT_EQ(label->size.x, static_cast<float>(width));
    EXPECT_EQ(label->size.y, -static_cast<float>(label->glyphs[0].glyphMetrics.gmBlackBoxY));
}

TEST_F(LabelFont, ASpaceIsATransparentGlyphThatAdvances) {
    Label* label = Label::create("A B", 1000.0f, 1.0f);
    ASSERT_EQ(label->glyphs.size(), 3u);
    const auto& space = label->glyphs[1];
    EXPECT_GT(space.glyphMetrics.gmCellIncX, 20);
    ASSERT_NE(space.glyphTexture, nullptr);
    for (uint32_t t : space.glyphTexture->texels()) EXPECT_EQ(t >> 24, 0u);
    EXPECT_EQ(label->size.x, static_cast<float>(label->glyphs[0].glyphMetrics.gmCellIncX +
                                                space.glyphMetrics.gmCellIncX +
                                                label->glyphs[2].glyphMetrics.gmCellIncX));
}

TEST_F(LabelFont, PressSpaceAtScale035IsLegibleDarkTextInItsLine) {
    Label* label = show("PRESS SPACE !!", 0.35f, brindle::Colors::Black, brindle::Colors::White);
    save("label-press-space.png");
    const Ink ink = measureInk(engine.render(), brindle::Colors::White, brindle::Colors::Black);
    expectInkInsideTheLine(*label, ink, 0.35f);
    EXPECT_GT(ink.count, 1500);
    // Twelve letters and marks; the two words and the marks stay apart.
    EXPECT_GE(ink.columnRuns, 10);
    // Smooth edges: a good share of the ink is partly covered pixels.
    EXPECT_GT(ink.partial, ink.count / 8);
}

TEST_F(LabelFont, TheTitleAtScale045IsSmoothAndCentred) {
    Label* label = show("ミモザ・ラッシュ！", 0.45f, brindle::Colors::Pink, 0xFF2A2350u);
    save("label-title.png");
    const Ink ink = measureInk(engine.render(), 0xFF2A2350u, brindle::Colors::Pink);
    expectInkInsideTheLine(*label, ink, 0.45f);
    // The whole line fits the window, centred on the label's position.
    EXPECT_GT(ink.left, 0);
    EXPECT_LT(ink.right, 799);
    EXPECT_NEAR((ink.left + ink.right) / 2.0, 400.0, 25.0);
    EXPECT_GE(ink.columnRuns, 8);
    EXPECT_GT(ink.partial, ink.count / 8);
}
