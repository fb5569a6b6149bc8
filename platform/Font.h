// Glyph outlines as the engine's labels expect them from a Windows font engine: font metrics,
// per-glyph black box, origin and advance, and a coverage bitmap of 17 levels (0-16) with rows
// padded to 4 bytes, from whatever font engine the backend's system has.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform::font {

struct GlyphTable;

struct Point {
    int32_t x = 0, y = 0;
};

// Font-wide metrics, pixels. tmHeight = tmAscent + tmDescent is the cell height asked for.
struct TextMetrics {
    int32_t tmHeight = 0;
    int32_t tmAscent = 0;   // baseline to the top of the cell
    int32_t tmDescent = 0;  // baseline to the bottom of the cell
    int32_t tmAveCharWidth = 0;
    int32_t tmMaxCharWidth = 0;
};

// One glyph, pixels. The black box is the smallest rectangle holding the glyph's ink; its
// top-left corner lies at gmptGlyphOrigin from the pen on the baseline, y upwards. A blank
// glyph (a space) has a 1 x 1 black box and no bitmap, as the Windows font engine reports it.
struct GlyphMetrics {
    uint32_t gmBlackBoxX = 0;
    uint32_t gmBlackBoxY = 0;
    Point gmptGlyphOrigin;
    int16_t gmCellIncX = 0;  // advance to the next pen position
    int16_t gmCellIncY = 0;
};

struct Glyph {
    GlyphMetrics metrics;
    // gmBlackBoxY rows of pitch bytes, top row first; each byte a coverage level 0-16. pitch is
    // gmBlackBoxX rounded up to a multiple of 4 and the padding bytes are 0. Empty for a blank
    // glyph.
    int pitch = 0;
    std::vector<uint8_t> bitmap;
};

// What is asked of the system's font matching. The families are tried together, so the
// system's substitution (and the lang) picks the face when none of them is installed.
struct Request {
    std::vector<std::string> families{"メイリオ", "Meiryo"};
    std::string lang = "ja";
    int weight = 300;        // OpenType / Windows scale: 300 is light
    int cellHeight = 260;    // pixels from the top of the cell to its bottom
    // The design metrics (font units) of the face asked for; Meiryo's cell is 1.5 em. A
    // substitute is sized to the em and ascent that face would have, so that text laid out
    // for it keeps its width: sized by its own cell, IPAexGothic (a cell of 1.08 em) would be
    // 40 % wider and run out of the boxes the game draws around its labels.
    struct Shape {
        int unitsPerEm = 2048;
        int ascent = 2171;
        int descent = 901;
    } wanted;
    // The caller's folder under the user's cache folder ("$XDG_CACHE_HOME/NAME"), where a
    // backend whose font matching is slow remembers its answer between starts; empty: nothing
    // is remembered. Not part of what is asked.
    std::string cacheFolder;
};

// The request in words, for error messages: "メイリオ", "Meiryo" (lang=ja, weight 300, ...).
std::string describe(const Request& request);

class Font {
public:
    // The face the system chooses for the request. One of the requested families is sized so
    // that its Windows ascent + descent equals cellHeight; a substitute gets the em and
    // ascent of the wanted shape at that cell height. Null with the reason in error,
    // naming the request, when no outline font can be had. A face that does not cover the
    // requested language is still used; the caller is told through coversLanguage().
    //
    // A backend whose font matching is slow may write its answer to the user's cache folder
    // for later starts. With deferred given, that writing is handed to the caller instead, to
    // run once nothing waits on the font (on any thread; empty when there is nothing to write).
    static std::unique_ptr<Font> open(const Request& request, std::string* error,
                                      std::function<void()>* deferred = nullptr);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const TextMetrics& textMetrics() const { return metrics_; }
    // Rasterises one character (a code point; a lone UTF-16 surrogate gives the face's
    // missing-glyph shape). Characters the face lacks give that shape too.
    Glyph glyph(uint32_t character) const;

    const std::string& file() const { return file_; }
    const std::string& family() const { return family_; }
    bool coversLanguage() const { return coversLanguage_; }

    // A face file a backend found for a request.
    struct Candidate {
        std::string file, family;
        int index = 0;  // the face within the file
        bool coversLanguage = false;
    };

    // Only the backends built on FreeType have these two.
    // The face in the candidate's file, sized for the request as open() sizes the face it finds.
    static std::unique_ptr<Font> openFile(const Request& request, const Candidate& face, std::string* error);
    // A font whose face file may not be there yet: it serves the glyphs of the table (rendered
    // ahead from that face for this request, GlyphTable::renderedFor) with the table's metrics,
    // and opens the file as openFile does only for a character the table lacks. A face that
    // cannot be opened then is said once on stderr, naming the file, and such characters come
    // out blank.
    static std::unique_ptr<Font> openAhead(const Request& request, const Candidate& face, GlyphTable table);

private:
    Font() = default;
    // The first candidate FreeType opens as an outline face, sized for the request
    // (platform/freetype/Font.cpp), and its place in found. Each candidate passed over adds
    // its reason to why: refuse's (when given, a reason not to open the file at all) or
    // FreeType's. Null, with the request and why in error, when none opens.
    static std::unique_ptr<Font> openFirst(const Request& request, const std::vector<Candidate>& found,
                                           std::string* why, std::string* error,
                                           std::string (*refuse)(const std::string& file), size_t* opened);
    struct Impl;
    std::unique_ptr<Impl> impl_;
    TextMetrics metrics_;
    std::string file_, family_;
    bool coversLanguage_ = false;
};

}  // namespace platform::font
