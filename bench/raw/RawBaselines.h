// The raw baselines the benchmarks compare the engine with: the same work written straight on
// SDL, FreeType and fontconfig, with no engine and no platform layer in between. This header
// shows no library type, so engine-side benchmark code can include it; only RawBaselines.cpp
// (the bench-only library brindle-bench-raw) sees the libraries' headers.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace raw {

// N 16 x 16 sprites of one sheet cell, each moving and turning every frame, drawn as one
// SDL_RenderGeometry call of 6 N vertices on the renderer given (the device's own).
class Sprites {
public:
    struct Motion {
        float dx = 0, dy = 0;  // pixels per second
        float turn = 0;        // degrees per second
    };
    // sheet: the picture file whose cell (80, 0, 16, 16) every sprite shows. positions are
    // the sprites' centres in window pixels from the bottom-left corner, y up.
    static std::unique_ptr<Sprites> create(void* sdlRenderer, const std::string& sheet,
                                           const std::vector<float>& xs, const std::vector<float>& ys,
                                           const Motion& motion, std::string* error);
    ~Sprites();

    // Steps the motion by dt, rebuilds every vertex and queues the one geometry call.
    void draw(float dt);
    // Clear and present on the same renderer, as a raw program would.
    void clear();
    void present();

private:
    Sprites() = default;
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The title labels' glyphs done by hand: FreeType sizes the face to the same em as the game's
// font and renders each character once, and every unique glyph becomes one SDL texture of
// white texels carrying the coverage as alpha. The face is fontFile (face index) opened
// directly; an empty fontFile has fontconfig find it first, for the same request as the
// game's font. Returns the textures, which live until the result is destroyed; null with the
// reason in error. The font is opened and closed inside the call (cold, font open included).
class GlyphTextures {
public:
    ~GlyphTextures();
    int count() const { return static_cast<int>(textures_.size()); }

private:
    friend std::unique_ptr<GlyphTextures> titleGlyphs(void*, const std::vector<std::u16string>&,
                                                      const std::string&, int, std::string*);
    GlyphTextures() = default;
    std::vector<void*> textures_;
};
std::unique_ptr<GlyphTextures> titleGlyphs(void* sdlRenderer, const std::vector<std::u16string>& texts,
                                           const std::string& fontFile, int faceIndex, std::string* error);
// The file (and face index) fontconfig picks for the game's font request; empty when none.
std::string matchTitleFont(int* faceIndex);

}  // namespace raw
