// Faces through FreeType, for the backends that find font files themselves (fontconfig on
// Linux, the file shipped with the page in the browser): the face sized to a Windows cell
// height, and coverage bitmaps reduced to the 17 levels of the Windows gray-level glyph format.
#include "platform/Font.h"
#include "platform/GlyphTable.h"
#include "platform/common/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace platform::font {

struct Font::Impl {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    // A font opened ahead of its face (openAhead): the glyphs rendered ahead, and what opens the
    // face for a character they lack.
    struct Ahead {
        GlyphTable table;
        Request request;
        Candidate face;
        bool tried = false;
        std::unique_ptr<Font> opened;
    };
    std::unique_ptr<Ahead> ahead;
    ~Impl() {
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
};

namespace {

int32_t roundToInt(double v) { return static_cast<int32_t>(std::lround(v)); }

// One row of FreeType's coverage (0 to grays) as the 17 levels of the Windows gray-level
// format: (v * 16 + grays / 2) / grays, and any ink at least level 1, so that faint edges stay
// inside the black box.
void toLevels(const uint8_t* __restrict src, uint8_t* __restrict dst, size_t width, int grays) {
    size_t x = 0;
    if (grays == 255) {
        // FreeType's anti-aliased bitmaps. t / 255 is (t + (t >> 8) + 1) >> 8 for every t
        // below 65535 (here at most 4207): no division, everything fits 16 bits, and sixteen
        // texels at a time become vector code. Only 1 to 7 round to level 0.
        auto level255 = [](uint8_t v) {
            const uint16_t t = static_cast<uint16_t>(v * 16 + 127);
            const uint16_t l = static_cast<uint16_t>((t + (t >> 8) + 1) >> 8);
            return static_cast<uint8_t>(l == 0 && v != 0 ? 1 : l);
        };
        for (; x + 16 <= width; x += 16)
            for (size_t k = 0; k < 16; ++k) dst[x + k] = level255(src[x + k]);
        for (; x < width; ++x) dst[x] = level255(src[x]);
        return;
    }
    for (; x < width; ++x) {
        const unsigned v = src[x];
        dst[x] = static_cast<uint8_t>(v == 0 ? 0u : std::max(1u, (v * 16 + grays / 2) / grays));
    }
}

}  // namespace

std::unique_ptr<Font> Font::openFirst(const Request& request, const std::vector<Candidate>& found, std::string* why,
                                      std::string* error, std::string (*refuse)(const std::string& file),
                                      size_t* opened) {
    auto impl = std::make_unique<Impl>();
    if (!found.empty() && FT_Init_FreeType(&impl->library) != 0) {
        *why = "FreeType could not start";
        impl->library = nullptr;
    }
    const Candidate* chosen = nullptr;
    for (size_t i = 0; impl->library && !chosen && i < found.size(); ++i) {
        const Candidate& c = found[i];
        const std::string notFont = refuse ? refuse(c.file) : std::string();
        if (notFont.empty() && FT_New_Face(impl->library, c.file.c_str(), c.index, &impl->face) == 0 &&
            FT_IS_SCALABLE(impl->face)) {
            chosen = &c;
            if (opened) *opened = i;
            break;
        }
        if (impl->face) FT_Done_Face(impl->face);
        impl->face = nullptr;
        *why += (why->empty() ? "" : "; ") +
                (notFont.empty() ? "cannot read " + c.file + " (face " + std::to_string(c.index) + ")" : notFont);
    }
    if (!chosen) {
        if (error) *error = "no font for " + describe(request) + ": " + *why;
        return nullptr;
    }
    FT_Face face = impl->face;
    FT_Select_Charmap(face, FT_ENCODING_UNICODE);

    // A positive Windows font height is the cell height: the face's Windows ascent plus
    // descent (OS/2 usWinAscent + usWinDescent), not the em square. A substitute takes the
    // wanted face's proportions instead (see Request::wanted).
    detail::CellFit fit = detail::fitSubstitute(request);
    if (detail::isRequestedFamily(request, chosen->family)) {
        double ascentUnits = face->ascender, descentUnits = -face->descender;
        if (const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
            os2 && os2->usWinAscent + os2->usWinDescent > 0) {
            ascentUnits = os2->usWinAscent;
            descentUnits = os2->usWinDescent;
        }
        fit = detail::fitToCell(request.cellHeight, face->units_per_EM, ascentUnits, descentUnits);
    }
    const double em = fit.emPixels;
    // The face's own design units, for the widths below.
    const double unitsToPixels = em / face->units_per_EM;
    FT_Size_RequestRec size{};
    size.type = FT_SIZE_REQUEST_TYPE_NOMINAL;
    size.height = static_cast<FT_Long>(std::lround(em * 64.0));
    if (FT_Request_Size(face, &size) != 0) {
        if (error) *error = "no font for " + describe(request) + ": cannot size " + chosen->file;
        return nullptr;
    }

    std::unique_ptr<Font> font(new Font());
    font->metrics_.tmHeight = request.cellHeight;
    font->metrics_.tmAscent = fit.ascent;
    font->metrics_.tmDescent = request.cellHeight - font->metrics_.tmAscent;
    if (const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2)))
        font->metrics_.tmAveCharWidth = roundToInt(os2->xAvgCharWidth * unitsToPixels);
    font->metrics_.tmMaxCharWidth = roundToInt(face->max_advance_width * unitsToPixels);
    font->file_ = chosen->file;
    font->family_ = chosen->family;
    font->coversLanguage_ = chosen->coversLanguage;
    font->impl_ = std::move(impl);
    return font;
}

std::unique_ptr<Font> Font::openFile(const Request& request, const Candidate& face, std::string* error) {
    std::string why;
    return openFirst(request, {face}, &why, error, nullptr, nullptr);
}

std::unique_ptr<Font> Font::openAhead(const Request& request, const Candidate& face, GlyphTable table) {
    std::unique_ptr<Font> font(new Font());
    font->metrics_ = table.metrics;
    font->file_ = face.file;
    font->family_ = face.family;
    font->coversLanguage_ = face.coversLanguage;
    font->impl_ = std::make_unique<Impl>();
    font->impl_->ahead = std::make_unique<Impl::Ahead>(Impl::Ahead{std::move(table), request, face, false, nullptr});
    return font;
}

Font::~Font() = default;

Glyph Font::glyph(uint32_t character) const {
    Glyph g;
    if (Impl::Ahead* ahead = impl_->ahead.get()) {
        if (auto it = ahead->table.glyphs.find(character); it != ahead->table.glyphs.end()) return it->second;
        if (!ahead->tried) {
            ahead->tried = true;
            std::string error;
            ahead->opened = openFile(ahead->request, ahead->face, &error);
            if (!ahead->opened) std::fprintf(stderr, "font: %s\n", error.c_str());
        }
        if (ahead->opened) return ahead->opened->glyph(character);
        g.metrics.gmBlackBoxX = g.metrics.gmBlackBoxY = 1;
        return g;
    }
    FT_Face face = impl_->face;
    const FT_UInt index = FT_Get_Char_Index(face, character);
    if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0 ||
        FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) {
        // A glyph the face cannot render is drawn as a blank that does not advance.
        g.metrics.gmBlackBoxX = g.metrics.gmBlackBoxY = 1;
        return g;
    }
    const FT_GlyphSlot slot = face->glyph;
    g.metrics.gmCellIncX = static_cast<int16_t>((slot->advance.x + 32) >> 6);
    g.metrics.gmCellIncY = static_cast<int16_t>((slot->advance.y + 32) >> 6);
    const FT_Bitmap& bm = slot->bitmap;
    if (bm.width == 0 || bm.rows == 0 || bm.pixel_mode != FT_PIXEL_MODE_GRAY) {
        g.metrics.gmBlackBoxX = g.metrics.gmBlackBoxY = 1;
        return g;
    }
    // FreeType's bitmap covers the outline's control box, which off-curve points can make
    // larger than the ink; the black box is the ink's own rectangle. Rows without ink are
    // skipped whole; within a row only the stretches outside the box found so far are read.
    const uint8_t* pixels = bm.buffer;
    auto row = [&](unsigned y) { return pixels + static_cast<ptrdiff_t>(y) * bm.pitch; };
    auto rowHasInk = [&](unsigned y) {
        const uint8_t* r = row(y);
        for (unsigned x = 0; x < bm.width; ++x)
            if (r[x]) return true;
        return false;
    };
    unsigned top = 0, bottom = bm.rows;
    while (top < bm.rows && !rowHasInk(top)) ++top;
    if (top == bm.rows) {
        g.metrics.gmBlackBoxX = g.metrics.gmBlackBoxY = 1;
        return g;
    }
    while (bottom > top + 1 && !rowHasInk(bottom - 1)) --bottom;
    unsigned left = bm.width, right = 0;  // right is one past the last inked column
    for (unsigned y = top; y < bottom; ++y) {
        const uint8_t* r = row(y);
        for (unsigned x = 0; x < left; ++x)
            if (r[x]) {
                left = x;
                break;
            }
        for (unsigned x = bm.width; x > right; --x)
            if (r[x - 1]) {
                right = x;
                break;
            }
    }
    g.metrics.gmBlackBoxX = right - left;
    g.metrics.gmBlackBoxY = bottom - top;
    g.metrics.gmptGlyphOrigin = Point{slot->bitmap_left + static_cast<int32_t>(left),
                                      slot->bitmap_top - static_cast<int32_t>(top)};
    g.pitch = static_cast<int>((g.metrics.gmBlackBoxX + 3) & ~3u);
    g.bitmap.assign(static_cast<size_t>(g.pitch) * g.metrics.gmBlackBoxY, 0);
    const int grays = bm.num_grays > 1 ? bm.num_grays - 1 : 255;
    const unsigned width = g.metrics.gmBlackBoxX;
    for (unsigned y = 0; y < g.metrics.gmBlackBoxY; ++y)
        toLevels(row(top + y) + left, &g.bitmap[static_cast<size_t>(y) * g.pitch], width, grays);
    return g;
}

}  // namespace platform::font
