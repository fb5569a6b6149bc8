// One character made drawable: its coverage bitmap as a texture of white texels, a unit quad
// in a vertex buffer and the metrics that place the next character. Labels own one record per
// character and lay them out; the glyphs themselves come from a GlyphSource.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <glm/mat4x4.hpp>

#include "platform/Font.h"
#include "platform/Gfx.h"

namespace brindle {

using TextMetrics = platform::font::TextMetrics;
using GlyphMetrics = platform::font::GlyphMetrics;
using Glyph = platform::font::Glyph;

// Where records get their font metrics and rasterised glyphs. The default one opens the
// platform font once and keeps every glyph it has rasterised, shared by all labels; the
// records of one glyph share its texture while any of them lives. Tests put a source of
// fixed metrics in its place.
class GlyphSource {
public:
    virtual ~GlyphSource() = default;
    // False when no font can be had; error then says what was asked and why it failed.
    virtual bool open(std::string* error) = 0;
    virtual const TextMetrics& textMetrics() = 0;
    // The glyph of one UTF-16 code unit. Valid for as long as the source lives.
    virtual std::shared_ptr<const Glyph> glyph(char16_t character) = 0;
};

// The platform font as a glyph source: opened once, on first use or ahead on a thread of its
// own, with every glyph it has rasterised kept. The runtime owns the one records load from
// (installPlatformFont); it lives from initRuntime to closeRuntime.
class PlatformFontSource : public GlyphSource {
public:
    // cacheFolder: the program's folder under the user's cache folder, where the platform may
    // remember its font choice between starts; empty: nothing is remembered.
    static std::unique_ptr<PlatformFontSource> create(const std::string& cacheFolder);
    // Starts opening the font on a thread of its own, so that the first label finds it open,
    // with the glyphs of text (the first scene's labels) already rendered.
    virtual void openInBackground(std::u16string text) = 0;
    // Waits for that thread, closes the font and drops its glyphs: the next open() opens it
    // again, as the first label does.
    virtual void close() = 0;
};

// Points records at the runtime's platform font (null: none, and every load is fatal).
void installPlatformFont(PlatformFontSource* font);

// The source records load from: the one set by setGlyphSource, else the platform font.
GlyphSource& glyphSource();
// Puts a source in place (null: back to the platform font) and returns the previous one, or
// null if it was the platform font. The caller keeps ownership.
GlyphSource* setGlyphSource(GlyphSource* source);
// The installed platform font's close() and openInBackground(); nothing without one.
// Benchmarks measure the cold start after a close; the start-up opens the font ahead.
void closePlatformFont();
void openPlatformFontInBackground(std::u16string text = {});

class FontCharacterInfo {
public:
    FontCharacterInfo() = default;
    // Records are filled in place and never copied: a label sizes its array once.
    FontCharacterInfo(const FontCharacterInfo&) = delete;
    FontCharacterInfo& operator=(const FontCharacterInfo&) = delete;

    // Fills an empty record for one UTF-16 code unit. When no font can be had the program
    // ends through reportFatal, after saying on stderr what was asked.
    void load(char16_t character);
    // Draws the glyph with its baseline origin at the pen, in the label's unscaled units, then
    // through worldMatrix (the label's). The caller has applied the 2D render state.
    void draw(int penX, int penY, const glm::mat4& worldMatrix) const;
    // Rewrites the four vertex colours (ARGB).
    void setColor(uint32_t color);

    glm::mat4 glyphMatrix{1.0f};  // unit quad -> the glyph's black box, one texel per unit
    std::unique_ptr<platform::gfx::VertexBuffer> vertexBuffer;
    // Shared by the records of one glyph: the coverage never changes and a record's colour
    // lives in its vertices, so the sharing shows in neither drawing nor recolouring.
    std::shared_ptr<platform::gfx::Texture> glyphTexture;
    TextMetrics textMetrics;
    GlyphMetrics glyphMetrics;
    char16_t character = 0;
};

// Texel alpha for a coverage level of 0-16.
inline uint32_t coverageAlpha(uint8_t level) { return static_cast<uint32_t>(level) * 255u / 16u; }

}  // namespace brindle
