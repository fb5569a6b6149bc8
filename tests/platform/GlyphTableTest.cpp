// Glyphs rendered ahead: the table's file read back whole or refused, and a font opened ahead
// of its face serving the table's glyphs and the face's for the rest.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "platform/Font.h"
#include "platform/GlyphTable.h"

namespace {

using platform::font::Font;
using platform::font::Glyph;
using platform::font::GlyphTable;
using platform::font::Request;

// The checks are EXPECTs, so a mismatch reports each differing field instead of stopping at the
// first. The bitmap is compared whole, row padding included.
void expectSameGlyph(const Glyph& a, const Glyph& b) {
    EXPECT_EQ(a.metrics.gmBlackBoxX, b.metrics.gmBlackBoxX);
    EXPECT_EQ(a.metrics.gmBlackBoxY, b.metrics.gmBlackBoxY);
    EXPECT_EQ(a.metrics.gmptGlyphOrigin.x, b.metrics.gmptGlyphOrigin.x);
    EXPECT_EQ(a.metrics.gmptGlyphOrigin.y, b.metrics.gmptGlyphOrigin.y);
    EXPECT_EQ(a.metrics.gmCellIncX, b.metrics.gmCellIncX);
    EXPECT_EQ(a.metrics.gmCellIncY, b.metrics.gmCellIncY);
    EXPECT_EQ(a.pitch, b.pitch);
    EXPECT_EQ(a.bitmap, b.bitmap);
}

// Two glyphs: a 5 x 2 one (rows padded to 8) and a blank.
GlyphTable smallTable() {
    GlyphTable t;
    // The face name, cell height and weight here are what renderedFor(Request{}, "IPAexGothic")
    // must accept, so they have to follow Request's defaults if those change. The name's 11
    // letters also count in kFirstGlyph.
    t.family = "IPAexGothic";
    t.cellHeight = 260;
    t.weight = 300;
    // The tests read the second value back as tmAscent (184) and the last as tmMaxCharWidth (173).
    t.metrics = {260, 184, 76, 81, 173};
    Glyph ink;
    ink.metrics.gmBlackBoxX = 5;
    ink.metrics.gmBlackBoxY = 2;
    ink.metrics.gmptGlyphOrigin = {-3, 120};
    ink.metrics.gmCellIncX = 173;
    // Rows are padded to a multiple of 4 bytes, so 5 texels take 8. Two rows make the 16 bytes
    // below, where bytes 5 to 7 of each row are padding and must stay 0, and ink levels run from 0
    // to 16.
    ink.pitch = 8;
    ink.bitmap = {0, 1, 16, 9, 2, 0, 0, 0, 16, 16, 16, 16, 16, 0, 0, 0};
    t.glyphs[u'ミ'] = ink;
    Glyph blank;
    // A blank keeps a 1 x 1 black box because a box of 0 is refused on reading. Its bitmap stays
    // empty, and only the 28 bytes of metrics reach the file.
    blank.metrics.gmBlackBoxX = blank.metrics.gmBlackBoxY = 1;
    blank.metrics.gmCellIncX = 58;
    // Added second, yet written first: the offsets below count on the space preceding ミ in the
    // file.
    t.glyphs[u' '] = blank;
    return t;
}

bool decode(const std::string& bytes, GlyphTable* table, std::string* error) {
    return platform::font::decodeGlyphTable(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), table,
                                            error);
}

// Offsets into smallTable()'s file: the magic (8), the family (4 + 11), the request (5 x 4),
// the metrics (5 x 4), the count (4); then the blank (28 bytes, no rows), then ミ (28 + 16).
constexpr size_t kFirstGlyph = 8 + 4 + 11 + 20 + 20 + 4;
// This comes to 67 + 28 = 95. Within a glyph the damage cases use the character at 0, the black
// box's sides at 4 and 8, the pitch at 24 and the rows from 28.
constexpr size_t kInkGlyph = kFirstGlyph + 28;

// Overwrites four bytes in place, lowest first, as the file stores its numbers: 1000 becomes E8 03
// 00 00. The string must already reach at + 4, since nothing here grows it.
void put32At(std::string& bytes, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

}  // namespace

TEST(GlyphTable, ReadsBackWhatItWrote) {
    const GlyphTable written = smallTable();
    GlyphTable read;
    std::string error;
    ASSERT_TRUE(decode(platform::font::encodeGlyphTable(written), &read, &error)) << error;
    EXPECT_EQ(read.family, written.family);
    EXPECT_TRUE(read.renderedFor(Request{}, "IPAexGothic"));
    EXPECT_EQ(read.metrics.tmAscent, 184);
    EXPECT_EQ(read.metrics.tmMaxCharWidth, 173);
    // Stops the test on a wrong count, before at() below could throw for a character that was not
    // read back.
    ASSERT_EQ(read.glyphs.size(), 2u);
    for (const auto& [c, g] : written.glyphs) {
        SCOPED_TRACE(c);
        expectSameGlyph(read.glyphs.at(c), g);
    }
}

TEST(GlyphTable, IsUsedOnlyForTheFaceAndSizeItWasRenderedFor) {
    const GlyphTable t = smallTable();
    // Each of the three requests departs from the default in one field only, so a refusal can be
    // put down to that field.
    Request bigger;
    bigger.cellHeight = 300;
    Request heavier;
    heavier.weight = 700;
    Request otherShape;
    otherShape.wanted.ascent = 2000;
    EXPECT_TRUE(t.renderedFor(Request{}, "IPAexGothic"));
    EXPECT_FALSE(t.renderedFor(Request{}, "IPAGothic"));
    EXPECT_FALSE(t.renderedFor(bigger, "IPAexGothic"));
    EXPECT_FALSE(t.renderedFor(heavier, "IPAexGothic"));
    EXPECT_FALSE(t.renderedFor(otherShape, "IPAexGothic"));
}

TEST(GlyphTable, ADamagedFileIsRefusedWithItsReason) {
    const std::string good = platform::font::encodeGlyphTable(smallTable());
    // 95 + 44 = 139 bytes. If the format changes size, this stops the test before the cases damage
    // bytes other than the ones they name.
    ASSERT_EQ(good.size(), kInkGlyph + 28 + 16);
    struct Case {
        const char* what;
        std::function<std::string()> bytes;
        const char* reason;
    };
    // Each case spoils one thing in a copy of the good file. The count sits at kFirstGlyph - 4 =
    // 63, so the header cut at 65 falls inside it. For the ink glyph, row byte 2 is a texel and
    // takes the level 17, while byte 6 lies past the 5 texels and is padding.
    const Case cases[] = {
        {"empty", [] { return std::string(); }, "not a table"},
        {"another magic", [&] { return "MRGLYPH2" + good.substr(8); }, "not a table"},
        {"cut in the header", [&] { return good.substr(0, kFirstGlyph - 2); }, "header is cut short"},
        {"a family longer than the file", [&] { std::string b = good; put32At(b, 8, 1000); return b; },
         "face name"},
        {"cut in a glyph's metrics", [&] { return good.substr(0, kFirstGlyph + 10); }, "glyph 1 of 2 is cut short"},
        {"cut in a bitmap", [&] { return good.substr(0, good.size() - 1); }, "glyph 2 of 2's bitmap is cut short"},
        {"one glyph more than the file holds", [&] { std::string b = good; put32At(b, kFirstGlyph - 4, 3); return b; },
         "glyph 3 of 3 is cut short"},
        {"a byte after the last glyph", [&] { return good + '\0'; }, "goes on after its last glyph"},
        {"an empty black box", [&] { std::string b = good; put32At(b, kInkGlyph + 4, 0); return b; }, "black box of 0"},
        {"a huge black box", [&] { std::string b = good; put32At(b, kInkGlyph + 8, 1u << 30); return b; },
         "black box of"},
        {"rows of the wrong pitch", [&] { std::string b = good; put32At(b, kInkGlyph + 24, 5); return b; },
         "rows of 5 bytes"},
        {"a level above 16", [&] { std::string b = good; b[kInkGlyph + 28 + 2] = 17; return b; }, "level other than"},
        {"ink in a row's padding", [&] { std::string b = good; b[kInkGlyph + 28 + 6] = 3; return b; }, "padding"},
        {"a character twice", [&] { std::string b = good; put32At(b, kInkGlyph, ' '); return b; },
         "repeats the character 32"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GlyphTable table = smallTable();
        // A name no file holds, so that a refused decode that had already written to its output
        // would show.
        table.family = "untouched";
        std::string error;
        EXPECT_FALSE(decode(c.bytes(), &table, &error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_EQ(table.family, "untouched");
    }
}

namespace {

// The face the Linux font matching substitutes (IPAexGothic, a package dependency), as a
// candidate of its own.
Font::Candidate linuxFace() {
    std::string error;
    const auto font = Font::open(Request{}, &error);
    if (!font) {
        // ASSERT_TRUE cannot be used in a function that returns a value, so the failure is
        // recorded here and the caller goes on with an empty candidate.
        ADD_FAILURE() << error;
        return {};
    }
    return {font->file(), font->family(), 0, true};
}

}  // namespace

TEST(GlyphTable, AFontOpenedAheadServesTheTableThenOpensTheFaceForTheRest) {
    const Font::Candidate face = linuxFace();
    std::string error;
    const auto real = Font::openFile(Request{}, face, &error);
    ASSERT_TRUE(real) << error;
    // The table is made from the real face with a single glyph, so ミ can come from it while 女 and
    // A have to come from the face.
    GlyphTable table;
    table.family = face.family;
    table.cellHeight = Request{}.cellHeight;
    table.weight = Request{}.weight;
    table.metrics = real->textMetrics();
    table.glyphs[u'ミ'] = real->glyph(u'ミ');

    const auto ahead = Font::openAhead(Request{}, face, table);
    EXPECT_EQ(ahead->textMetrics().tmAscent, real->textMetrics().tmAscent);
    EXPECT_EQ(ahead->file(), face.file);
    EXPECT_TRUE(ahead->coversLanguage());
    expectSameGlyph(ahead->glyph(u'ミ'), real->glyph(u'ミ'));
    // Not in the table: the face is opened and sized as openFile sizes it.
    expectSameGlyph(ahead->glyph(u'女'), real->glyph(u'女'));
    expectSameGlyph(ahead->glyph(U'A'), real->glyph(U'A'));
}

TEST(GlyphTable, AFaceNotThereWhenNeededIsSaidOnceAndItsCharactersAreBlank) {
    Font::Candidate missing = linuxFace();
    // Only the path is changed. With no file to open, a glyph with ink can only have come from the
    // table.
    missing.file = "/nonexistent/ipaexg.ttf";
    GlyphTable table = smallTable();
    const auto ahead = Font::openAhead(Request{}, missing, table);
    // What the table has needs no face at all.
    expectSameGlyph(ahead->glyph(u'ミ'), table.glyphs.at(u'ミ'));
    // Capturing starts after the table's glyph was served, so the message has to come from the two
    // lookups that need the face.
    testing::internal::CaptureStderr();
    const Glyph a = ahead->glyph(U'A');
    const Glyph b = ahead->glyph(U'B');
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("/nonexistent/ipaexg.ttf"), std::string::npos) << said;
    // The first and last places found being the same means the path was said once. The check above
    // is needed too, as two failed searches would also be equal.
    EXPECT_EQ(said.find("/nonexistent/ipaexg.ttf"), said.rfind("/nonexistent/ipaexg.ttf")) << said;
    // Both misses give the same blank, the one that reported the failure and the one after it.
    // Unlike the table's space, which advances by 58, it takes no width.
    for (const Glyph* g : {&a, &b}) {
        EXPECT_EQ(g->metrics.gmBlackBoxX, 1u);
        EXPECT_EQ(g->metrics.gmBlackBoxY, 1u);
        EXPECT_EQ(g->metrics.gmCellIncX, 0);
        EXPECT_TRUE(g->bitmap.empty());
    }
}
