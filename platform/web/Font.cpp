// The labels' face in the page: IPAexGothic, the file the Linux package depends on, shipped in
// the data folder (the page has no font mapper to ask). FreeType sizes and renders it as on
// Linux (platform/freetype/Font.cpp), where the same face stands in for the requested one.
//
// The face is 6 MB, most of what the title would wait for, so it comes in the second part of
// the page's data. The title's labels are drawn meanwhile from glyphs rendered ahead, at build
// time, from that very file by the same FreeType (tools/glyphgen), and shipped in the first
// part; the face is opened for the first character they lack. The page lets no key reach the
// game before the second part is in, so no other label can be asked for before the face.
#include "platform/Font.h"

#include <emscripten/emscripten.h>

#include <cstdio>

#include "platform/Files.h"
#include "platform/GlyphTable.h"

namespace platform::font {

namespace {

constexpr const char* kFaceFile = "/data/fonts/ipaexg.ttf";
constexpr const char* kFaceFamily = "IPAexGothic";
constexpr const char* kGlyphsAheadFile = "/data/fonts/ipaexg-title.glyphs";
constexpr size_t kMostGlyphsAhead = size_t{16} << 20;

// clang-format off
// index.html?glyphs=face opens the face at once and renders every glyph with it, as a page
// whose face came with its first part would: the tests compare that page's title with this one's.
EM_JS(int, mimosa_glyphs_ahead, (), { return Module.mimosaGlyphsAhead === false ? 0 : 1; });
// clang-format on

}  // namespace

std::unique_ptr<Font> Font::open(const Request& request, std::string* error, std::function<void()>* deferred) {
    if (deferred) *deferred = nullptr;
    const Candidate shipped{kFaceFile, kFaceFamily, 0, true};
    if (mimosa_glyphs_ahead()) {
        std::string bytes, why;
        if (files::readSmallFile(kGlyphsAheadFile, kMostGlyphsAhead, &bytes, &why) == files::SmallFile::Read) {
            GlyphTable table;
            if (decodeGlyphTable(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &table, &why)) {
                if (table.renderedFor(request, kFaceFamily)) return openAhead(request, shipped, std::move(table));
                why = "rendered for another face or size";
            }
            why = std::string(kGlyphsAheadFile) + ": " + why;
        }
        // A build fault, not the player's. Where the face is not in yet, the first label then
        // ends the game with the font reported missing, naming the file.
        std::fprintf(stderr, "font: the title's glyphs cannot be used (%s); opening %s at once\n", why.c_str(),
                     kFaceFile);
    }
    return openFile(request, shipped, error);
}

}  // namespace platform::font
