// Inside platform/sdl only: SDL vertices as the device makes and cuts them, the same for the
// batch, the triangle path and the rectangle path.
#pragma once

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace platform::gfx {

inline SDL_Color toSdl(uint32_t argb) {
    return SDL_Color{static_cast<Uint8>(argb >> 16), static_cast<Uint8>(argb >> 8),
                     static_cast<Uint8>(argb), static_cast<Uint8>(argb >> 24)};
}

// SDL 2.26's software triangle filler reads outside the texture or the target for large
// triangles. A probe (textured quads up to 4096 x 4096 storage, on and off the target, turned
// and upright, under valgrind) found no fault once every triangle lies inside the target and
// spans at most 512 pixels and 512 texels; 1024 still faulted.
constexpr float kLargestSoftwareSpan = 512.0f;

// The smallest and largest of three, the first of equals, as std::min and std::max of a list
// (which GCC keeps as a loop over the list).
inline float least(float a, float b, float c) { return std::min(std::min(a, b), c); }
inline float most(float a, float b, float c) { return std::max(std::max(a, b), c); }

inline bool sameVertex(const SDL_Vertex& a, const SDL_Vertex& b) {
    return a.position.x == b.position.x && a.position.y == b.position.y &&
           a.tex_coord.x == b.tex_coord.x && a.tex_coord.y == b.tex_coord.y &&
           std::memcmp(&a.color, &b.color, sizeof(SDL_Color)) == 0;
}

inline bool sameColour(const SDL_Color& a, const SDL_Color& b) { return std::memcmp(&a, &b, sizeof(SDL_Color)) == 0; }

// In doubles: a point where an edge a million pixels long crosses the screen's edge stays
// within a small fraction of a pixel.
inline SDL_Vertex mix(const SDL_Vertex& a, const SDL_Vertex& b, double t) {
    auto along = [t](float p, float q) { return static_cast<float>(p + (static_cast<double>(q) - p) * t); };
    SDL_Vertex o = a;
    o.position.x = along(a.position.x, b.position.x);
    o.position.y = along(a.position.y, b.position.y);
    o.tex_coord.x = along(a.tex_coord.x, b.tex_coord.x);
    o.tex_coord.y = along(a.tex_coord.y, b.tex_coord.y);
    return o;  // one colour: the rectangle path needs uniform quads, the clipped ones are few
}

// Keeps the part of a convex polygon where f(vertex) >= 0 (f affine over the polygon).
template <class F>
void clipPolygon(const std::vector<SDL_Vertex>& in, std::vector<SDL_Vertex>* out, F f) {
    out->clear();
    const size_t n = in.size();
    for (size_t i = 0; i < n; ++i) {
        const SDL_Vertex &a = in[i], &b = in[(i + 1) % n];
        const double da = f(a), db = f(b);
        if (da >= 0) out->push_back(a);
        if ((da >= 0) != (db >= 0)) out->push_back(mix(a, b, da / (da - db)));
    }
}

// The smallest float u with u * size >= texel (SDL truncates u * size to find the texel).
inline float texelAtOrAbove(float texel, float size) {
    float u = texel / size;
    while (u * size < texel) u = std::nextafter(u, 2.0f);
    return u;
}
inline float texelAtOrBelow(float texel, float size) {
    float u = texel / size;
    while (u * size > texel) u = std::nextafter(u, -1.0f);
    return u;
}

}  // namespace platform::gfx
