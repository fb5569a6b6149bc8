// The file of glyphs rendered ahead: a magic word, what they were rendered for, the font's
// metrics, then each glyph's character, metrics, pitch and coverage rows. Little-endian.
#include "platform/GlyphTable.h"

#include <cstring>

namespace platform::font {

namespace {

// Writes a table of rendered glyphs to bytes and reads it back, refusing damaged input with a
// reason. encodeGlyphTable appends fields through put32 and put16; decodeGlyphTable takes them
// back through Reader in the same order, so a change to one side needs the same change in the
// other. The decoder fills a local table and moves it to the caller's only once everything has
// passed, so a failure leaves the caller's table as it was.
constexpr char kMagic[8] = {'M', 'R', 'G', 'L', 'Y', 'P', 'H', '1'};
// Far beyond any glyph of a 260-pixel cell; a larger number is a damaged file, not a glyph.
constexpr uint32_t kMostSide = 4096;
constexpr uint32_t kMostFamily = 256;

void put32(std::string& out, uint32_t v) {
    // Lowest byte first by shifting, so the file is the same whatever the host's byte order.
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void put16(std::string& out, uint16_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}

// A cursor over bytes it does not own; they must outlive it and the pointers take hands out. A
// read that fails leaves the cursor where it was.
class Reader {
public:
    Reader(const uint8_t* bytes, size_t size) : at_(bytes), end_(bytes + size) {}
    bool take(size_t n, const uint8_t** out) {
        // Compares with the bytes left instead of computing at_ + n, which could point past the
        // end for a large n.
        if (static_cast<size_t>(end_ - at_) < n) return false;
        *out = at_;
        at_ += n;
        return true;
    }
    bool u32(uint32_t* v) {
        const uint8_t* p = nullptr;
        if (!take(4, &p)) return false;
        *v = uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
        return true;
    }
    bool i32(int32_t* v) {
        uint32_t u = 0;
        if (!u32(&u)) return false;
        *v = static_cast<int32_t>(u);
        return true;
    }
    bool i16(int16_t* v) {
        const uint8_t* p = nullptr;
        if (!take(2, &p)) return false;
        *v = static_cast<int16_t>(static_cast<uint16_t>(p[0] | p[1] << 8));
        return true;
    }
    bool atEnd() const { return at_ == end_; }

private:
    const uint8_t* at_;
    const uint8_t* end_;
};

}  // namespace

// Besides the face name, the sizes, weight and wanted shape must be equal, since each is part of
// what the glyphs were rendered for. The name is compared exactly, case included.
bool GlyphTable::renderedFor(const Request& request, const std::string& faceFamily) const {
    return family == faceFamily && cellHeight == request.cellHeight && weight == request.weight &&
           wanted.unitsPerEm == request.wanted.unitsPerEm && wanted.ascent == request.wanted.ascent &&
           wanted.descent == request.wanted.descent;
}

std::string encodeGlyphTable(const GlyphTable& table) {
    std::string out(kMagic, sizeof kMagic);
    put32(out, static_cast<uint32_t>(table.family.size()));
    out += table.family;
    for (int v : {table.cellHeight, table.weight, table.wanted.unitsPerEm, table.wanted.ascent, table.wanted.descent})
        put32(out, static_cast<uint32_t>(v));
    const TextMetrics& m = table.metrics;
    for (int32_t v : {m.tmHeight, m.tmAscent, m.tmDescent, m.tmAveCharWidth, m.tmMaxCharWidth})
        put32(out, static_cast<uint32_t>(v));
    put32(out, static_cast<uint32_t>(table.glyphs.size()));
    for (const auto& [character, g] : table.glyphs) {
        put32(out, character);
        put32(out, g.metrics.gmBlackBoxX);
        put32(out, g.metrics.gmBlackBoxY);
        put32(out, static_cast<uint32_t>(g.metrics.gmptGlyphOrigin.x));
        put32(out, static_cast<uint32_t>(g.metrics.gmptGlyphOrigin.y));
        put16(out, static_cast<uint16_t>(g.metrics.gmCellIncX));
        put16(out, static_cast<uint16_t>(g.metrics.gmCellIncY));
        put32(out, static_cast<uint32_t>(g.pitch));
        // No length is stored for the bitmap: the decoder works it out as pitch times gmBlackBoxY,
        // so the bitmap must hold exactly that many bytes.
        out.append(reinterpret_cast<const char*>(g.bitmap.data()), g.bitmap.size());
    }
    return out;
}

bool decodeGlyphTable(const uint8_t* bytes, size_t size, GlyphTable* table, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    Reader in(bytes, size);
    const uint8_t* magic = nullptr;
    if (!in.take(sizeof kMagic, &magic) || std::memcmp(magic, kMagic, sizeof kMagic) != 0)
        return fail("not a table of glyphs rendered ahead");
    GlyphTable read;
    uint32_t familySize = 0, count = 0;
    const uint8_t* family = nullptr;
    // The size is checked against its limit before that many bytes are taken as the name.
    if (!in.u32(&familySize) || familySize > kMostFamily || !in.take(familySize, &family))
        return fail("the table's face name is cut short or too long");
    read.family.assign(reinterpret_cast<const char*>(family), familySize);
    TextMetrics& m = read.metrics;
    if (!in.i32(&read.cellHeight) || !in.i32(&read.weight) || !in.i32(&read.wanted.unitsPerEm) ||
        !in.i32(&read.wanted.ascent) || !in.i32(&read.wanted.descent) || !in.i32(&m.tmHeight) ||
        !in.i32(&m.tmAscent) || !in.i32(&m.tmDescent) || !in.i32(&m.tmAveCharWidth) ||
        !in.i32(&m.tmMaxCharWidth) || !in.u32(&count))
        return fail("the table's header is cut short");
    // count comes from the file and nothing is reserved from it, so an inflated count simply fails
    // at the first glyph that is not there.
    for (uint32_t i = 0; i < count; ++i) {
        const std::string which = "glyph " + std::to_string(i + 1) + " of " + std::to_string(count);
        uint32_t character = 0, pitch = 0;
        Glyph g;
        GlyphMetrics& gm = g.metrics;
        if (!in.u32(&character) || !in.u32(&gm.gmBlackBoxX) || !in.u32(&gm.gmBlackBoxY) ||
            !in.i32(&gm.gmptGlyphOrigin.x) || !in.i32(&gm.gmptGlyphOrigin.y) || !in.i16(&gm.gmCellIncX) ||
            !in.i16(&gm.gmCellIncY) || !in.u32(&pitch))
            return fail(which + " is cut short");
        // The limit on both sides also keeps the size of the rows small: at most 4096 * 4096
        // bytes.
        if (gm.gmBlackBoxX == 0 || gm.gmBlackBoxY == 0 || gm.gmBlackBoxX > kMostSide || gm.gmBlackBoxY > kMostSide)
            return fail(which + " has a black box of " + std::to_string(gm.gmBlackBoxX) + " x " +
                        std::to_string(gm.gmBlackBoxY));
        // A blank glyph has no rows; any other has rows of its black box's width rounded up to 4.
        if (pitch != 0 && pitch != ((gm.gmBlackBoxX + 3u) & ~3u))
            return fail(which + " has rows of " + std::to_string(pitch) + " bytes for a black box " +
                        std::to_string(gm.gmBlackBoxX) + " wide");
        // A box 5 wide and 7 high has a pitch of 8 and 56 bytes of rows; a blank glyph takes none.
        const size_t rowsSize = static_cast<size_t>(pitch) * (pitch ? gm.gmBlackBoxY : 0);
        const uint8_t* rows = nullptr;
        if (!in.take(rowsSize, &rows)) return fail(which + "'s bitmap is cut short");
        g.pitch = static_cast<int>(pitch);
        g.bitmap.assign(rows, rows + rowsSize);
        for (size_t k = 0; k < rowsSize; ++k) {
            // With a box 5 wide and a pitch of 8, columns 5 to 7 of each row are padding. A pitch
            // of 0 never reaches this remainder, as rowsSize is then 0.
            const bool padding = k % pitch >= gm.gmBlackBoxX;
            if (g.bitmap[k] > 16 || (padding && g.bitmap[k] != 0))
                return fail(which + "'s bitmap holds a level other than 0-16, or ink in its padding");
        }
        // emplace does not overwrite, so a repeated character is noticed here instead of replacing
        // the earlier glyph.
        if (!read.glyphs.emplace(character, std::move(g)).second)
            return fail(which + " repeats the character " + std::to_string(character));
    }
    if (!in.atEnd()) return fail("the table goes on after its last glyph");
    *table = std::move(read);
    return true;
}

}  // namespace platform::font
