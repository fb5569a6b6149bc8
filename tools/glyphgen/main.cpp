// mimosa-glyphgen: renders the glyphs of the first scene's labels (the title's) from the face
// file the game ships, at the size the labels ask for, exactly as the platform font renders
// them, into a table a backend can serve before the face file itself is there
// (platform/GlyphTable.h). The browser build runs it on Node.js, built with the page's own
// platform layer and FreeType, so that the glyphs are the page's to the last level.
//
//   node mimosa-glyphgen.js FACE-FILE FAMILY OUT
#include <cstdio>
#include <string>

#include "engine/scene/Label.h"
#include "game/RompTitleScene.h"
#include "platform/Files.h"
#include "platform/Font.h"
#include "platform/GlyphTable.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: mimosa-glyphgen FACE-FILE FAMILY OUT\n");
        return 2;
    }
    // The request the labels' font makes (engine/render/FontCharacterInfo.cpp); where the
    // face is substituted it is sized by the wanted shape, as in the browser.
    const platform::font::Request request;
    const platform::font::Font::Candidate face{argv[1], argv[2], 0, true};
    std::string error;
    const auto font = platform::font::Font::openFile(request, face, &error);
    if (!font) {
        std::fprintf(stderr, "mimosa-glyphgen: %s\n", error.c_str());
        return 1;
    }
    platform::font::GlyphTable table;
    table.family = face.family;
    table.cellHeight = request.cellHeight;
    table.weight = request.weight;
    table.wanted = request.wanted;
    table.metrics = font->textMetrics();
    // Labels ask for their glyphs one UTF-16 code unit at a time, as decodeUtf8 gives them.
    const std::string text = romp::RompTitleScene::firstNeeds().text;
    for (char16_t unit : brindle::decodeUtf8(text.c_str(), text.size()))
        if (!table.glyphs.count(unit)) table.glyphs.emplace(unit, font->glyph(unit));
    if (!platform::files::replaceFile(argv[3], platform::font::encodeGlyphTable(table), &error)) {
        std::fprintf(stderr, "mimosa-glyphgen: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
