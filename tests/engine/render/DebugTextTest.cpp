// The debug text overlay: line layout read back as quads, the per-frame limits, the reset
// after presenting, and the drawn pixels of the built-in font.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/DebugText.h"
#include "engine/scene/Node.h"
#include "support/Support.h"

using namespace brindle;

namespace {

class DebugTextTest : public ::testing::Test {
protected:
    DebugTextTest() { EXPECT_TRUE(debugTextInit()); }
    ~DebugTextTest() override { debugTextShutdown(); }

    // Top-left corner of each quad, in queue order.
    static std::vector<std::pair<float, float>> corners() {
        std::vector<std::pair<float, float>> out;
        const auto v = debugTextVertices();
        for (size_t i = 0; i + 6 <= v.size(); i += 6) out.emplace_back(v[i + 4].x, v[i + 4].y);
        return out;
    }

    testing_support::HeadlessEngine engine;
};

// One line of n characters from (x, top), 8 pixels apart; quads sit half a pixel in.
std::vector<std::pair<float, float>> line(int n, float x, float top) {
    std::vector<std::pair<float, float>> out;
    for (int i = 0; i < n; ++i) out.emplace_back(x + 0.5f + 8.0f * i, top + 0.5f);
    return out;
}

std::vector<std::pair<float, float>> operator+(std::vector<std::pair<float, float>> a,
                                               const std::vector<std::pair<float, float>>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace

TEST_F(DebugTextTest, LaysOutLinesByWidthAlignmentAndNewlines) {
    const std::string rate = "FramePerSecond is 60";  // 20 characters, 160 pixels
    struct Case {
        const char* name;
        std::string text;
        std::optional<TextStyle> style;
        int x, y;
        std::vector<std::pair<float, float>> expected;
    } cases[] = {
        {"rate text on one line", rate, TextStyle{true, 200, 0}, 500, 40, line(20, 500, 40)},
        {"break after 12 characters at width 100", rate, TextStyle{true, 100, 0}, 500, 40,
         line(12, 500, 40) + line(8, 500, 56)},
        {"right aligned line ends at x", rate, TextStyle{true, 200, 1}, 500, 40, line(20, 340, 40)},
        {"centred line", rate, TextStyle{true, 200, 2}, 500, 40, line(20, 420, 40)},
        {"no wrap without the flag", rate, TextStyle{false, 100, 0}, 500, 40, line(20, 500, 40)},
        {"newline starts a line 16 lower", "ab\ncd", std::nullopt, 10, 20,
         line(2, 10, 20) + line(2, 10, 36)},
        {"bytes of 128 and above take no space", "a\xE3\x81\x82" "b", std::nullopt, 10, 20, line(2, 10, 20)},
        {"a character wider than the limit keeps a line of its own", "ab", TextStyle{true, 5, 0}, 10, 20,
         line(1, 10, 20) + line(1, 10, 36)},
        {"trailing newline draws nothing", "a\n", std::nullopt, 0, 0, line(1, 0, 0)},
    };
    for (const Case& c : cases) {
        debugTextReset();
        const TextStyle* style = c.style ? &*c.style : nullptr;
        EXPECT_TRUE(debugTextPrintStyled(c.x, c.y, 0xFFFFFFFF, style, "%s", c.text.c_str())) << c.name;
        EXPECT_EQ(corners(), c.expected) << c.name;
    }
}

TEST_F(DebugTextTest, RateTextIs160PixelsWideWithGlyphCellsAndColour) {
    const TextStyle style{true, 200, 0};
    ASSERT_TRUE(debugTextPrintStyled(500, 40, 0xFF0000FF, &style, "FramePerSecond is %d", 60));
    const auto v = debugTextVertices();
    ASSERT_EQ(v.size(), 20u * 6);
    // The last glyph ends 7 pixels after its pen position 500 + 19 * 8.
    EXPECT_FLOAT_EQ(v[19 * 6].x, 500 + 152 + 0.5f + 7);
    // Each character: (right, bottom), (right, top), (left, bottom), (right, top), (left, top),
    // (left, bottom) — counter-clockwise on screen — with its cell's texture corners.
    const OverlayVertex* q = &v[0];
    const float left = q[4].x, top = q[4].y, right = q[0].x, bottom = q[0].y;
    EXPECT_EQ(right - left, 7.0f);
    EXPECT_EQ(bottom - top, 16.0f);
    const std::pair<float, float> positions[6] = {{right, bottom}, {right, top}, {left, bottom},
                                                   {right, top},    {left, top}, {left, bottom}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(q[i].x, positions[i].first) << i;
        EXPECT_EQ(q[i].y, positions[i].second) << i;
        EXPECT_EQ(q[i].z, 0.0f);
        EXPECT_EQ(q[i].rhw, 1.0f);
        EXPECT_EQ(q[i].diffuse, 0xFF0000FFu);
    }
    EXPECT_FLOAT_EQ(q[0].u - q[4].u, 7.0f / 128);
    EXPECT_FLOAT_EQ(q[0].v - q[4].v, 16.0f / 128);
    EXPECT_EQ(q[1].u, q[0].u);
    EXPECT_EQ(q[2].v, q[0].v);
}

TEST_F(DebugTextTest, FrameHolds2500CharactersAndFormatsAreCut) {
    const std::string thousand(1000, 'x');
    EXPECT_TRUE(debugTextPrint(0, 0, 0xFFFFFFFF, "%s", thousand.c_str()));
    EXPECT_TRUE(debugTextPrint(0, 0, 0xFFFFFFFF, "%s", thousand.c_str()));
    // Only 500 of these fit; the call still succeeds.
    EXPECT_TRUE(debugTextPrint(0, 0, 0xFFFFFFFF, "%s%s", "a", thousand.c_str()));
    EXPECT_EQ(debugTextQuadCount(), 2500);
    // The 2501st character and every later one in the frame are refused.
    EXPECT_FALSE(debugTextPrint(0, 0, 0xFFFFFFFF, "y"));
    EXPECT_EQ(debugTextQuadCount(), 2500);
    EXPECT_EQ(debugTextQueuedTexts().size(), 3u);

    debugTextReset();
    const std::string long_(2000, 'z');
    EXPECT_TRUE(debugTextPrint(0, 0, 0xFFFFFFFF, "%s", long_.c_str()));
    EXPECT_EQ(debugTextQuadCount(), 1023);
    EXPECT_EQ(debugTextQueuedTexts().back(), std::string(1023, 'z'));

    const char* noFormat = nullptr;
    EXPECT_FALSE(debugTextPrint(0, 0, 0xFFFFFFFF, noFormat));
    EXPECT_EQ(debugTextQuadCount(), 1023);
}

TEST_F(DebugTextTest, RenderFrameDrawsOverTheSceneThenEmptiesTheQueue) {
    // A white node under the whole screen shows that the text is drawn after the scene.
    Node* floor = Node::create();
    floor->size = {800, 600};
    engine.scene().addChild(floor);
    ASSERT_TRUE(debugTextPrint(100, 100, 0xFFFF0000, "H"));
    ASSERT_TRUE(debugTextPrint(200, 100, 0xFF0000FF, "object"));

    const auto queued = debugTextQueuedTexts();
    engine.render();
    EXPECT_EQ(debugTextQuadCount(), 0);
    EXPECT_TRUE(debugTextQueuedTexts().empty());
    EXPECT_EQ(debugTextFrameTexts(), queued);

    // 'H' at pen (100, 100) starts on pixel (101, 101): two stems (one at texel column 1),
    // the bar on texel row 6, and the floor showing through the transparent texels.
    int redInRow = 0;
    for (int x = 99; x < 112; ++x) redInRow += engine.pixel(x, 104) == 0xFFFF0000u;
    EXPECT_EQ(redInRow, 2);
    EXPECT_EQ(engine.pixel(102, 104), 0xFFFF0000u);
    EXPECT_EQ(engine.pixel(104, 107), 0xFFFF0000u);
    EXPECT_EQ(engine.pixel(104, 104), 0xFFFFFFFFu);
    EXPECT_EQ(engine.pixel(101, 104), 0xFFFFFFFFu);
    int blue = 0;
    for (int y = 100; y < 118; ++y)
        for (int x = 200; x < 250; ++x) blue += engine.pixel(x, y) == 0xFF0000FFu;
    EXPECT_GT(blue, 40);

    // The next frame starts empty.
    engine.render();
    EXPECT_EQ(engine.pixel(102, 104), 0xFFFFFFFFu);
}

TEST_F(DebugTextTest, DrawPutsBackTheStateItFound) {
    ASSERT_TRUE(debugTextPrint(0, 0, 0xFFFFFFFF, "x"));
    device->setAlphaBlend(false);
    device->setCullMode(platform::gfx::CullMode::None);
    device->setTextureFilter(platform::gfx::Filter::Linear);
    EXPECT_TRUE(debugTextDraw());
    EXPECT_FALSE(device->alphaBlend());
    EXPECT_EQ(device->cullMode(), platform::gfx::CullMode::None);
    EXPECT_EQ(device->textureFilter(), platform::gfx::Filter::Linear);
}

TEST(DebugTextWithoutDevice, RefusesEverything) {
    ASSERT_EQ(device, nullptr);
    EXPECT_FALSE(debugTextInit());
    EXPECT_FALSE(debugTextPrint(0, 0, 0xFFFFFFFF, "text"));
    EXPECT_FALSE(debugTextDraw());
    EXPECT_EQ(debugTextQuadCount(), 0);
}

