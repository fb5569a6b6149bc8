// The debug text overlay: printf-style texts laid out at once into character quads of the
// built-in bitmap font, drawn by renderFrame in one call on top of the scene and emptied
// after every frame. Coordinates are window pixels from the top-left corner, y downwards.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/Gfx.h"

namespace brindle {

struct TextStyle {
    bool wrap = false;     // break lines at maxWidth
    int32_t maxWidth = 0;  // pixels; no limit unless wrap is set
    int32_t align = 0;     // 0: x is each line's left edge; 1: its right edge; other: its centre
};

// One character: six pre-transformed vertices (two triangles).
using OverlayVertex = platform::gfx::ScreenVertex;

// MinGW's C++ runtime formats the C99 way (%zu and the rest), which GCC checks as gnu_printf;
// its plain printf archetype would check the old Microsoft runtime's formats instead.
#if defined(__MINGW32__)
#define BRINDLE_PRINTF_LIKE(formatAt, firstArgAt) __attribute__((format(gnu_printf, formatAt, firstArgAt)))
#else
#define BRINDLE_PRINTF_LIKE(formatAt, firstArgAt) __attribute__((format(printf, formatAt, firstArgAt)))
#endif

constexpr int kDebugTextCapacity = 2500;      // characters per frame
constexpr int kDebugTextFormatLength = 1023;  // longer formatted texts are cut

struct BitmapGlyph {
    uint32_t code = 0;
    uint16_t x = 0, y = 0, width = 0, height = 0;  // cell in the font image
    int16_t xOffset = 0, yOffset = 0;             // cell's top-left from the pen and line top
    int16_t advance = 0;
};

// The overlay's state: the built-in font as a texture and a glyph table, this frame's quads
// and texts. The runtime owns the one overlay (debugTextInit, engine/shell/Runtime.h) and
// installs it for the functions below, which refuse everything while none is installed.
struct DebugTextOverlay {
    // Reads the built-in font into a texture of device's and reserves the quad array; false
    // (said on stderr) when the font block is damaged.
    bool load(platform::gfx::Device& device);

    int32_t quadCapacity = 0;
    int32_t quadCount = 0;
    std::vector<OverlayVertex> quadArray;  // quadCapacity * 6 reserved, grown as quads are added
    std::unique_ptr<platform::gfx::Texture> fontTexture;
    int32_t textureWidth = 0, textureHeight = 0;
    uint16_t lineHeight = 0;
    std::map<uint32_t, BitmapGlyph> glyphs;
    std::vector<char> formatBuffer;  // kDebugTextFormatLength + 1
    std::vector<std::string> texts, frameTexts;
    bool visible = true;
};

// Points the functions below at overlay; null takes it away.
void installDebugTextOverlay(DebugTextOverlay* overlay);

// False at once when this frame's characters are used up or format is null; otherwise the
// text is laid out and true is returned, also when the capacity cut it short.
bool debugTextPrint(int32_t x, int32_t y, uint32_t color, const char* format, ...)
    BRINDLE_PRINTF_LIKE(4, 5);
bool debugTextPrintStyled(int32_t x, int32_t y, uint32_t color, const TextStyle* style,
                          const char* format, ...) BRINDLE_PRINTF_LIKE(5, 6);

// Draws this frame's quads; false when there is no device or the overlay is not set up.
// While the overlay is hidden it draws nothing (and returns true); texts are still queued.
bool debugTextDraw();
// Shown at start; F3 toggles it (InputManager::handleWindowKeys).
void debugTextSetVisible(bool visible);
bool debugTextVisible();
// Empties the queue after presenting (renderFrame), so every frame starts fresh.
void debugTextReset();

// Read-back for tests and dumps: the quads queued since the last reset, the texts queued
// since then (formatted, in order), and the texts of the frame the last reset closed.
std::span<const OverlayVertex> debugTextVertices();
int debugTextQuadCount();
const std::vector<std::string>& debugTextQueuedTexts();
const std::vector<std::string>& debugTextFrameTexts();

}  // namespace brindle
