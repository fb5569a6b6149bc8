// Glyphs rendered ahead: a few characters of one face at one request's size, exactly as
// Font::glyph gives them, with the font's metrics. A build-time tool renders them from the
// face file the game ships (tools/glyphgen); a backend whose face file arrives after the first
// labels are made (the browser's, whose 6 MB face is in the second part of the page's data)
// serves them meanwhile, through Font::openAhead.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "platform/Font.h"

namespace platform::font {

struct GlyphTable {
    // What the glyphs were rendered for: the face's family and the parts of the request that
    // size and render it.
    std::string family;
    int cellHeight = 0;
    int weight = 0;
    Request::Shape wanted;
    TextMetrics metrics;
    std::map<uint32_t, Glyph> glyphs;  // by character

    // Whether the glyphs are those a font opened on family's face for request would render.
    bool renderedFor(const Request& request, const std::string& faceFamily) const;
};

// The table as the bytes of a file, and back. decodeGlyphTable takes only a whole table of
// well-formed glyphs (bitmaps of their black box's size, levels 0-16, rows padded to 4 bytes);
// anything else is false with the reason in *error, and *table is left as it was.
std::string encodeGlyphTable(const GlyphTable& table);
bool decodeGlyphTable(const uint8_t* bytes, size_t size, GlyphTable* table, std::string* error);

}  // namespace platform::font
