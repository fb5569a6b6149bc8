// Glyph records: coverage into white texels with rows padded to 4, the unit quad, the glyph
// matrix, where the glyph lands on screen, the platform font opened ahead, and the fatal end
// when no font can be had.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/render/FontCharacterInfo.h"
#include "engine/render/PoligonBufferArray2D.h"
#include "engine/core/Fatal.h"
#include "platform/Font.h"
#include "support/FakeGlyphs.h"
#include "support/Process.h"
#include "support/Support.h"
#include "support/FatalText.h"

using brindle::FontCharacterInfo;
using testing_support::FakeGlyphSource;

namespace {

glm::vec2 apply(const glm::mat4& m, float x, float y) {
    const glm::vec4 p = m * glm::vec4(x, y, 1.0f, 1.0f);
    return {p.x, p.y};
}

}  // namespace

TEST(FontCharacterInfo, CoverageBecomesWhiteTexelsInRowsPaddedToFour) {
    testing_support::HeadlessEngine engine;
    FakeGlyphSource source;
    // 13 x 2 box: row 0 holds the levels under test, row 1 is solid.
    brindle::Glyph g = testing_support::solidGlyph(13, 2, -3, 150, 120);
    const uint8_t levels[] = {16, 1, 0, 8, 15, 2};
    for (size_t i = 0; i < std::size(levels); ++i) g.bitmap[i] = levels[i];
    source.set(u'字', g);

    FontCharacterInfo record;
    record.load(u'字');
    EXPECT_EQ(record.character, u'字');
    EXPECT_EQ(record.glyphMetrics.gmCellIncX, 120);
    EXPECT_EQ(record.textMetrics.tmAscent, 100);
    ASSERT_NE(record.glyphTexture, nullptr);
    ASSERT_EQ(record.glyphTexture->width(), 16);
    ASSERT_EQ(record.glyphTexture->height(), 2);
    const auto& texels = record.glyphTexture->texels();
    const uint32_t expectedAlpha[] = {255, 15, 0, 127, 239, 31};
    for (size_t i = 0; i < std::size(expectedAlpha); ++i) {
        EXPECT_EQ(texels[i] >> 24, expectedAlpha[i]) << "level " << int(levels[i]);
        EXPECT_EQ(texels[i] & 0xFFFFFFu, 0xFFFFFFu);
    }
    for (int x = 13; x < 16; ++x) {
        EXPECT_EQ(texels[x] >> 24, 0u) << "padding column " << x;
        EXPECT_EQ(texels[16 + x] >> 24, 0u) << "padding column " << x;
    }
    EXPECT_EQ(texels[16 + 12] >> 24, 255u);

    // The unit quad, opaque white, mapped onto the padded box below the origin.
    ASSERT_EQ(record.vertexBuffer->size(), 4);
    const auto* v = record.vertexBuffer->data();
    const float corners[4][4] = {{0, -1, 0, 1}, {0, 0, 0, 0}, {1, -1, 1, 1}, {1, 0, 1, 0}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(v[i].x, corners[i][0]);
        EXPECT_EQ(v[i].y, corners[i][1]);
        EXPECT_EQ(v[i].u, corners[i][2]);
        EXPECT_EQ(v[i].v, corners[i][3]);
        EXPECT_EQ(v[i].diffuse, 0xFFFFFFFFu);
    }
    EXPECT_EQ(apply(record.glyphMatrix, 0, 0), glm::vec2(-3, 150));
    EXPECT_EQ(apply(record.glyphMatrix, 1, -1), glm::vec2(13, 148));

    record.setColor(0x80FF0000u);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(v[i].diffuse, 0x80FF0000u);
}

TEST(FontCharacterInfo, ABlankGlyphIsTransparentAndStillAdvances) {
    testing_support::HeadlessEngine engine;
    FakeGlyphSource source;
    source.set(u' ', testing_support::blankGlyph(65));
    FontCharacterInfo record;
    record.load(u' ');
    EXPECT_EQ(record.glyphMetrics.gmCellIncX, 65);
    ASSERT_NE(record.glyphTexture, nullptr);
    EXPECT_EQ(record.glyphTexture->width(), 4);
    EXPECT_EQ(record.glyphTexture->height(), 1);
    for (uint32_t t : record.glyphTexture->texels()) EXPECT_EQ(t >> 24, 0u);
}

TEST(FontCharacterInfo, TexelsMeetPixelsOneToOneBelowTheOrigin) {
    testing_support::HeadlessEngine engine;
    FakeGlyphSource source(testing_support::solidGlyph(8, 8, 100, 200, 10));
    FontCharacterInfo record;
    record.load(u'a');

    // Pen (0, 0), identity matrix: the box spans x 99.5-107.5 and y 192.5-200.5, so its
    // texel centres fall on the pixel centres of columns 100-107 and rows 400-407.
    auto* device = brindle::device;
    device->setCapture(true);
    device->clear(0xFF000000u);
    brindle::apply2DRenderState();
    record.draw(0, 0, glm::mat4(1.0f));
    device->present();
    device->setCapture(false);
    for (int y = 398; y <= 409; ++y) {
        for (int x = 98; x <= 109; ++x) {
            const bool inside = x >= 100 && x <= 107 && y >= 400 && y <= 407;
            EXPECT_EQ(engine.pixel(x, y), inside ? 0xFFFFFFFFu : 0xFF000000u) << x << "," << y;
        }
    }
}

// The font opened ahead hands itself over before its glyphs are all rendered: the labels made
// meanwhile and the thread share the face. Every glyph must come out as a face of its own
// renders it, and the choice must still be written down by the time the font closes.
TEST(PlatformFont, OpenedInTheBackgroundItSharesItsGlyphsAndWritesItsChoiceDown) {
    testing_support::HeadlessEngine engine;  // the runtime owns the platform font
    brindle::closePlatformFont();
    const std::filesystem::path home = testing_support::makeTempDir("mimosa-font-background");
    const testing_support::ScopedEnv cache("XDG_CACHE_HOME", home.string());
    brindle::GlyphSource* installed = brindle::setGlyphSource(nullptr);  // the platform font's

    const std::u16string ahead = u"ミモザ・ラッシュ！PRESS SPACE !!145";
    brindle::openPlatformFontInBackground(ahead);
    std::string error;
    ASSERT_TRUE(brindle::glyphSource().open(&error)) << error;
    // From the end, so that this thread asks for glyphs the other has not reached yet, plus
    // two it was never asked for.
    const std::u16string asked = std::u16string(ahead.rbegin(), ahead.rend()) + u"ゲーム";
    std::vector<std::shared_ptr<const brindle::Glyph>> got;
    for (char16_t c : asked) got.push_back(brindle::glyphSource().glyph(c));

    const auto own = platform::font::Font::open(platform::font::Request{}, &error);
    ASSERT_NE(own, nullptr) << error;
    for (size_t i = 0; i < asked.size(); ++i) {
        SCOPED_TRACE(i);
        const platform::font::Glyph expected = own->glyph(asked[i]);
        EXPECT_EQ(got[i]->metrics.gmBlackBoxX, expected.metrics.gmBlackBoxX);
        EXPECT_EQ(got[i]->metrics.gmCellIncX, expected.metrics.gmCellIncX);
        EXPECT_EQ(got[i]->bitmap, expected.bitmap);
    }
    brindle::closePlatformFont();
    std::ifstream in(home / "mimosa-rush" / "font-choice");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("\nchoice "), std::string::npos) << text;
    EXPECT_NE(text.find("\nend\n"), std::string::npos) << text;

    brindle::setGlyphSource(installed);
    std::filesystem::remove_all(home);
}

TEST(FontCharacterInfoDeathTest, NoFontAtAllEndsTheProgram) {
    // A fresh process, whose runtime opens the font with fontconfig's configuration emptied.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const auto config = std::filesystem::temp_directory_path() / "mimosa-no-fonts.conf";
            std::ofstream(config) << "<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n";
            setenv("FONTCONFIG_FILE", config.c_str(), 1);
            testing_support::HeadlessEngine engine;
            FontCharacterInfo record;
            record.load(u'a');
        },
        testing::ExitedWithCode(brindle::kFatalExitStatus),
        "no font for \"メイリオ\", \"Meiryo\".*" + testing_support::fatalPattern(brindle::fatal::kNoFont));
}
