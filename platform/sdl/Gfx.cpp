// The graphics device over SDL_Renderer, and image loading with SDL2_image.
#include "platform/Gfx.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>

#include "platform/Platform.h"
#include "platform/common/Levels.h"
#include "platform/sdl/Device.h"
#include "platform/sdl/PictureFile.h"
#include "platform/sdl/Renderer.h"
#include "platform/sdl/Threads.h"

namespace platform::gfx {
namespace {

SDL_Color toSdl(uint32_t argb) {
    return SDL_Color{static_cast<Uint8>(argb >> 16), static_cast<Uint8>(argb >> 8),
                     static_cast<Uint8>(argb), static_cast<Uint8>(argb >> 24)};
}

// SDL 2.26's software triangle filler reads outside the texture or the target for large
// triangles. A probe (textured quads up to 4096 x 4096 storage, on and off the target, turned
// and upright, under valgrind) found no fault once every triangle lies inside the target and
// spans at most 512 pixels and 512 texels; 1024 still faulted.
constexpr float kLargestSoftwareSpan = 512.0f;

// Positions are snapped to 1/256 pixel, as Direct3D hardware snaps to its sub-pixel grid:
// SDL's software rasteriser floors positions, so 99.99996 (a half-pixel edge after float
// round-off) would otherwise move a whole column. Adding and taking away 1.5 * 2^23 rounds
// to the nearest whole number for magnitudes below 2^22, without a library call.
inline float snap(float v) {
    const float scaled = v * 256.0f;
    if (!(std::fabs(scaled) < 4194304.0f)) return v;
    constexpr float kRound = 12582912.0f;
    return ((scaled + kRound) - kRound) * (1.0f / 256.0f);
}

bool sameVertex(const SDL_Vertex& a, const SDL_Vertex& b) {
    return a.position.x == b.position.x && a.position.y == b.position.y &&
           a.tex_coord.x == b.tex_coord.x && a.tex_coord.y == b.tex_coord.y &&
           std::memcmp(&a.color, &b.color, sizeof(SDL_Color)) == 0;
}

bool sameColour(const SDL_Color& a, const SDL_Color& b) { return std::memcmp(&a, &b, sizeof(SDL_Color)) == 0; }

// In doubles: a point where an edge a million pixels long crosses the screen's edge stays
// within a small fraction of a pixel.
SDL_Vertex mix(const SDL_Vertex& a, const SDL_Vertex& b, double t) {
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
float texelAtOrAbove(float texel, float size) {
    float u = texel / size;
    while (u * size < texel) u = std::nextafter(u, 2.0f);
    return u;
}
float texelAtOrBelow(float texel, float size) {
    float u = texel / size;
    while (u * size > texel) u = std::nextafter(u, -1.0f);
    return u;
}

}  // namespace

// --- Texture --------------------------------------------------------------------------

Texture::Texture(Device* device, int width, int height, Texels&& texels)
    : device_(device), width_(width), height_(height), texels_(std::move(texels)),
      impl_(std::make_unique<Impl>()) {
    impl_->contentWidth = width;
    impl_->contentHeight = height;
}

Texture::~Texture() {
    device_->flush();  // queued draws may name this texture's levels
}

Texture::Impl::~Impl() {
    for (SDL_Texture* t : levels)
        if (t) SDL_DestroyTexture(t);
}

void Texture::Impl::dropLevels() {
    for (size_t i = 0; i < levels.size(); ++i) {
        if (levels[i]) SDL_DestroyTexture(levels[i]);
        levels[i] = nullptr;
        levelModes[i] = -1;
    }
}

const Texels& Texture::texels() const {
    // Read again from the file: the object is never made const, only seen through const.
    if (impl_->texelsDropped) Impl::restoreTexels(const_cast<Texture&>(*this));
    return texels_;
}

void Texture::update(const uint32_t* texels, int pitch) {
    device_->flush();
    if (impl_->texelsDropped) {
        texels_.resize(static_cast<size_t>(width_) * height_);  // every one written below
        impl_->texelsDropped = false;
    }
    opaqueWidth_ = opaqueHeight_ = 0;  // not looked at: glyphs and the like are rarely opaque
    impl_->contentWidth = width_;
    impl_->contentHeight = height_;
    if (pitch == width_)
        std::memcpy(texels_.data(), texels, sizeof(uint32_t) * texels_.size());
    else
        for (int y = 0; y < height_; ++y)
            std::memcpy(&texels_[static_cast<size_t>(y) * width_], texels + static_cast<size_t>(y) * pitch,
                        sizeof(uint32_t) * width_);
    impl_->dropLevels();
}

SDL_Texture* Texture::Impl::level(Texture& texture, int index) {
    Impl& self = *texture.impl_;
    if (static_cast<int>(self.levels.size()) <= index) {
        self.levels.resize(index + 1, nullptr);
        self.levelModes.resize(index + 1, -1);
    }
    if (self.levels[index]) return self.levels[index];
    const Device::Impl& device = texture.device_->impl();
    if (self.texelsDropped) restoreTexels(texture);
    // Level 0 is read straight from the texels; smaller levels halve it step by step.
    const uint32_t* data = texture.texels_.data();
    std::vector<uint32_t> halved;
    int w = texture.width_, h = texture.height_;
    for (int i = 0; i < index; ++i) {
        halved = halve(data, w, h, &w, &h);
        data = halved.data();
    }
    // SDL's software renderer spreads texture coordinates 0..1 over texels 0..size-1, so that
    // a picture drawn at its own size repeats one texel and loses its last. Stored one texel
    // wider and taller (the last column and row repeated), the same coordinates land on whole
    // texels.
    const bool padded = device.texelEdgeQuirk;
    const int sw = padded ? w + 1 : w, sh = padded ? h + 1 : h;
    SDL_Texture* t = SDL_CreateTexture(device.renderer, SDL_PIXELFORMAT_ARGB8888,
                                       SDL_TEXTUREACCESS_STATIC, sw, sh);
    if (t) {
        // Into a texture that starts cleared, only the texels that may be other than 0 go: a
        // picture in the corner of its storage, or a sheet with a few rows drawn, is uploaded
        // (and its texels read, their pages touched) only where it has something.
        const bool cleared = index == 0 && device.texturesStartCleared;
        const int cw = cleared ? self.contentWidth : w, ch = cleared ? self.contentHeight : h;
        if (cw > 0 && ch > 0) {
            const SDL_Rect content{0, 0, cw, ch};
            SDL_UpdateTexture(t, &content, data, w * 4);
        }
        if (padded) {
            // The repeated last column, then the repeated last row with its corner; either is
            // all 0 when the content stops short of it.
            std::vector<uint32_t> edge(static_cast<size_t>(std::max(w, h)) + 1);
            if (cw == w && ch > 0) {
                for (int y = 0; y < ch; ++y) edge[y] = data[static_cast<size_t>(y) * w + (w - 1)];
                const SDL_Rect column{w, 0, 1, ch};
                SDL_UpdateTexture(t, &column, edge.data(), 4);
            }
            if (ch == h && cw > 0) {
                std::memcpy(edge.data(), data + static_cast<size_t>(h - 1) * w, sizeof(uint32_t) * w);
                edge[w] = data[static_cast<size_t>(h) * w - 1];
                const SDL_Rect row{0, h, w + 1, 1};
                SDL_UpdateTexture(t, &row, edge.data(), (w + 1) * 4);
            }
        }
    }
    self.levels[index] = t;
    return t;
}

// --- Device ---------------------------------------------------------------------------

void Batch::hold(size_t firstVertex, size_t firstIndex) {
    heldVertices.assign(vertices.begin() + static_cast<std::ptrdiff_t>(firstVertex), vertices.end());
    heldIndices.assign(indices.begin() + static_cast<std::ptrdiff_t>(firstIndex), indices.end());
    for (int& i : heldIndices) i -= static_cast<int>(firstVertex);
    vertices.resize(firstVertex);
    indices.resize(firstIndex);
}

void Batch::takeHeld() {
    vertices.swap(heldVertices);
    indices.swap(heldIndices);
}

Device::Device(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

std::unique_ptr<Device> Device::create(Window& window, const Options& options,
                                       std::string* error) {
    SDL_Window* w = static_cast<SDL_Window*>(window.handle());
    struct Attempt {
        Uint32 flags;
        bool vsync;
    };
    const Attempt attempts[] = {
        {SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC, true},
        {SDL_RENDERER_ACCELERATED, false},
        {SDL_RENDERER_SOFTWARE, false},
    };
    std::string reasons;
    for (const Attempt& a : attempts) {
        if (options.softwareOnly && !(a.flags & SDL_RENDERER_SOFTWARE)) continue;
        SDL_Renderer* r = SDL_CreateRenderer(w, -1, a.flags);
        if (!r) {
            reasons += std::string(reasons.empty() ? "" : "; ") + SDL_GetError();
            continue;
        }
        SDL_RenderSetLogicalSize(r, kScreenWidth, kScreenHeight);
        auto impl = std::make_unique<Impl>();
        impl->renderer = r;
        std::unique_ptr<Device> device(new Device(std::move(impl)));
        Impl& made = *device->impl_;
        SDL_RendererInfo info;
        if (SDL_GetRendererInfo(r, &info) == 0) {
            device->rendererName_ = info.name;
            made.texelEdgeQuirk = device->rendererName_ == "software";
            // Its textures are surfaces, which SDL clears as it makes them.
            made.texturesStartCleared = device->rendererName_ == "software";
            device->vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
            // The software renderer names no limit; its surfaces take 8192 (+1) comfortably.
            const int limit = std::min(info.max_texture_width, info.max_texture_height);
            if (limit > 0) device->maxTextureSize_ = limit;
        }
        // Frames are drawn into an 800 x 600 back buffer that present() stretches to the
        // window, as Direct3D presents its back buffer: a capture is that picture whatever
        // the window's size. A headless window of that very size with a surface like the
        // back buffer's already is one, and is drawn directly (no buffer to make, no copy to
        // present) until its size changes. Without render targets the window is drawn
        // directly too.
        int outputWidth = 0, outputHeight = 0;
        SDL_GetRendererOutputSize(r, &outputWidth, &outputHeight);
        if (options.softwareOnly && made.texelEdgeQuirk && outputWidth == kScreenWidth &&
            outputHeight == kScreenHeight && SDL_GetWindowPixelFormat(w) == SDL_PIXELFORMAT_RGB888) {
            made.drawsIntoWindow = true;
            return device;
        }
        made.makeBackBuffer();
        return device;
    }
    if (error) *error = "no renderer could be created: " + reasons;
    return nullptr;
}

void Device::Impl::makeBackBuffer() {
    SDL_Renderer* r = renderer;
    SDL_Texture* target = SDL_CreateTexture(r, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET,
                                            kScreenWidth, kScreenHeight);
    if (target && SDL_SetRenderTarget(r, target) == 0) {
        this->target = target;
    } else if (target) {
        SDL_DestroyTexture(target);
    }
}

Device::Impl::~Impl() {
    if (target) SDL_DestroyTexture(target);
    SDL_DestroyRenderer(renderer);
}

Device::~Device() = default;

void* sdlRenderer(const Device& device) { return device.impl().renderer; }

void Device::flush() {
    Batch& b = impl_->batch;
    if (b.indices.empty()) return;
    if (rasterizing_) {
        SDL_Renderer* r = impl_->renderer;
        // The software renderer blends untextured triangles whatever the texture says, so the
        // draw blend mode always follows the batch's state.
        if (impl_->drawBlendMode != b.blendMode) {
            SDL_SetRenderDrawBlendMode(r, static_cast<SDL_BlendMode>(b.blendMode));
            impl_->drawBlendMode = b.blendMode;
        }
        SDL_RenderGeometry(r, b.texture, b.vertices.data(), static_cast<int>(b.vertices.size()),
                           b.indices.data(), static_cast<int>(b.indices.size()));
    }
    ++stats_.submissions;
    b.vertices.clear();
    b.indices.clear();
}

namespace {

// One triangle into the batch, cut so that SDL can draw it: texture coordinates brought into
// [0, 1] (wrapping: a triangle that spans several repeats is cut at each), and for the
// software filler clipped to the target and halved until it is small enough.
struct TriangleSink {
    std::vector<SDL_Vertex>& vertices;
    std::vector<int>& indices;
    std::vector<SDL_Vertex>& polygon;
    std::vector<SDL_Vertex>& clipped;
    std::vector<SDL_Vertex>& pieces;
    bool textured;
    bool software;
    float texelsWide, texelsHigh;  // of the level drawn
    int* triangles;
    Reach* reach;  // null unless the reads are tracked

    // SDL's software filler truncates u * size at each corner to a texel s and spreads a
    // triangle's range [s0, s1] over the texels s0 .. s1 - 1 only (measured). The texels
    // [a, b] that Direct3D shows therefore go to it as [a, b + 1]; for a whole texture that is
    // what its storage one texel wider gives (see Texture::level).
    static void spread(SDL_Vertex* t, float SDL_FPoint::*axis, float texels) {
        const float u0 = t[0].tex_coord.*axis, u1 = t[1].tex_coord.*axis, u2 = t[2].tex_coord.*axis;
        const float lo = std::min({u0, u1, u2}) * texels, hi = std::max({u0, u1, u2}) * texels;
        if (!(hi > lo)) return;
        const float stretch = (hi - lo + 1) / (hi - lo), toSdl = 1.0f / (texels + 1);
        for (int i = 0; i < 3; ++i) {
            float& u = t[i].tex_coord.*axis;
            const float s = lo + (u * texels - lo) * stretch;
            u = std::min(s * toSdl, 1.0f);
            if (s == lo && u * (texels + 1) < s) u = texelAtOrAbove(s, texels + 1);
        }
    }

    void push(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c) {
        const int base = static_cast<int>(vertices.size());
        vertices.push_back(a);
        vertices.push_back(b);
        vertices.push_back(c);
        if (textured && software) {
            spread(&vertices[base], &SDL_FPoint::x, texelsWide);
            spread(&vertices[base], &SDL_FPoint::y, texelsHigh);
            if (reach) {
                // SDL truncates u * size at each corner and interpolates between: it reads
                // the corners' texels and those between, never past the largest.
                for (int i = base; i < base + 3; ++i) {
                    const SDL_FPoint& uv = vertices[i].tex_coord;
                    reach->right = std::max(reach->right, static_cast<float>(static_cast<int>(uv.x * (texelsWide + 1)) + 1));
                    reach->bottom = std::max(reach->bottom, static_cast<float>(static_cast<int>(uv.y * (texelsHigh + 1)) + 1));
                }
            }
        }
        indices.push_back(base);
        indices.push_back(base + 1);
        indices.push_back(base + 2);
        ++*triangles;
    }

    static bool inside(const SDL_Vertex& v) {
        return v.position.x >= 0 && v.position.x <= kScreenWidth && v.position.y >= 0 &&
               v.position.y <= kScreenHeight;
    }

    float span(const SDL_Vertex& a, const SDL_Vertex& b) const {
        float m = std::max(std::fabs(a.position.x - b.position.x), std::fabs(a.position.y - b.position.y));
        if (textured)
            m = std::max({m, std::fabs(a.tex_coord.x - b.tex_coord.x) * texelsWide,
                          std::fabs(a.tex_coord.y - b.tex_coord.y) * texelsHigh});
        return m;
    }

    // SDL's software filler finds a texel as (w0 * ds0 + w1 * ds1 + s2 * area) / area, the
    // last product in 32 bits: s2, the third corner's texel coordinate, times four times the
    // cross product of the corners in pixels. Past 2^31 it wraps and the filler reads far
    // outside the texture; a large texture's far texels reach that with triangles well
    // inside kLargestSoftwareSpan (a 256 x 256 half-square at texel 4096).
    bool texelProductFits(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c) const {
        const double cross = std::fabs((static_cast<double>(b.position.x) - a.position.x) * (c.position.y - a.position.y) -
                                       (static_cast<double>(b.position.y) - a.position.y) * (c.position.x - a.position.x));
        const double most = std::max({a.tex_coord.x, b.tex_coord.x, c.tex_coord.x}) * (texelsWide + 1.0);
        const double mostV = std::max({a.tex_coord.y, b.tex_coord.y, c.tex_coord.y}) * (texelsHigh + 1.0);
        // A margin for SDL's truncation of the corners to its half-pixel grid.
        return 4.0 * (cross + 4.0 * 800.0) * (std::max(most, mostV) + 1.0) < 2.0e9;
    }

    // Halves along the longest side until every side spans at most kLargestSoftwareSpan and
    // the filler's texel arithmetic fits its integers.
    void pushSmall(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c) {
        // Most triangles are small: their bounds say so without measuring each side.
        auto extent = [&](float SDL_FPoint::*axis, bool uv) {
            const float p = (uv ? a.tex_coord : a.position).*axis, q = (uv ? b.tex_coord : b.position).*axis,
                        r = (uv ? c.tex_coord : c.position).*axis;
            return std::max({p, q, r}) - std::min({p, q, r});
        };
        const bool fits = !textured || !software || texelProductFits(a, b, c);
        if (!software ||
            (fits && extent(&SDL_FPoint::x, false) <= kLargestSoftwareSpan && extent(&SDL_FPoint::y, false) <= kLargestSoftwareSpan &&
             (!textured || (extent(&SDL_FPoint::x, true) * texelsWide <= kLargestSoftwareSpan &&
                            extent(&SDL_FPoint::y, true) * texelsHigh <= kLargestSoftwareSpan)))) {
            push(a, b, c);
            return;
        }
        const SDL_Vertex* t[3] = {&a, &b, &c};
        int longest = 0;
        float most = 0;
        for (int i = 0; i < 3; ++i) {
            const float s = span(*t[i], *t[(i + 1) % 3]);
            if (s > most) most = s, longest = i;
        }
        if (most <= kLargestSoftwareSpan && fits) {
            push(a, b, c);
            return;
        }
        const SDL_Vertex& p = *t[longest];
        const SDL_Vertex& q = *t[(longest + 1) % 3];
        const SDL_Vertex& o = *t[(longest + 2) % 3];
        const SDL_Vertex m = mix(p, q, 0.5f);
        pushSmall(p, m, o);
        pushSmall(m, q, o);
    }

    void pushPolygon(const std::vector<SDL_Vertex>& poly) {
        for (size_t i = 1; i + 1 < poly.size(); ++i) pushSmall(poly[0], poly[i], poly[i + 1]);
    }

    // The polygon clipped to the target, when it reaches outside it (software only: the
    // filler mishandles what lies far outside; other renderers clip for themselves).
    void pushClipped(const std::vector<SDL_Vertex>& poly) {
        bool allInside = true;
        for (const SDL_Vertex& v : poly) allInside = allInside && inside(v);
        if (allInside || !software) {
            pushPolygon(poly);
            return;
        }
        std::vector<SDL_Vertex> a = poly, b;
        clipPolygon(a, &b, [](const SDL_Vertex& v) { return v.position.x; });
        clipPolygon(b, &a, [](const SDL_Vertex& v) { return kScreenWidth - v.position.x; });
        clipPolygon(a, &b, [](const SDL_Vertex& v) { return v.position.y; });
        clipPolygon(b, &a, [](const SDL_Vertex& v) { return kScreenHeight - v.position.y; });
        if (a.size() >= 3) pushPolygon(a);
    }

    void operator()(SDL_Vertex a, SDL_Vertex b, SDL_Vertex c) {
        // A position or texture coordinate that is not a number (a scale of 0 inverted, an
        // overflow) places the triangle nowhere, and SDL's filler would index texels with it.
        // So does one reaching farther than floats place a pixel (2^24): where it crosses the
        // screen cannot be told, and drawing nothing is as sound as any guess.
        auto finite = [this](const SDL_Vertex& v) {
            constexpr float kFarthest = 16777216.0f;
            return std::fabs(v.position.x) < kFarthest && std::fabs(v.position.y) < kFarthest &&
                   (!textured || (std::isfinite(v.tex_coord.x) && std::isfinite(v.tex_coord.y)));
        };
        if (!finite(a) || !finite(b) || !finite(c)) return;
        if (textured) {
            // Direct3D wraps; SDL refuses a whole call with a coordinate outside [0, 1]. A
            // triangle inside one repeat moves to the first; one that spans several is cut.
            const float u0 = std::min({a.tex_coord.x, b.tex_coord.x, c.tex_coord.x});
            const float u1 = std::max({a.tex_coord.x, b.tex_coord.x, c.tex_coord.x});
            const float v0 = std::min({a.tex_coord.y, b.tex_coord.y, c.tex_coord.y});
            const float v1 = std::max({a.tex_coord.y, b.tex_coord.y, c.tex_coord.y});
            if (!(u0 >= 0 && u1 <= 1 && v0 >= 0 && v1 <= 1)) {
                if (!std::isfinite(u0) || !std::isfinite(u1) || !std::isfinite(v0) || !std::isfinite(v1))
                    return;
                const float fu = std::floor(u0), fv = std::floor(v0);
                // At most 64 repeats each way are drawn; Direct3D would draw them all.
                const float lastU = std::min(std::ceil(u1), fu + 64), lastV = std::min(std::ceil(v1), fv + 64);
                for (float cu = fu; cu < lastU; ++cu) {
                    for (float cv = fv; cv < lastV; ++cv) {
                        polygon = {a, b, c};
                        if (cu > u0 || cu + 1 < u1) {
                            clipPolygon(polygon, &clipped, [cu](const SDL_Vertex& v) { return v.tex_coord.x - cu; });
                            clipPolygon(clipped, &polygon, [cu](const SDL_Vertex& v) { return cu + 1 - v.tex_coord.x; });
                        }
                        if (cv > v0 || cv + 1 < v1) {
                            clipPolygon(polygon, &clipped, [cv](const SDL_Vertex& v) { return v.tex_coord.y - cv; });
                            clipPolygon(clipped, &polygon, [cv](const SDL_Vertex& v) { return cv + 1 - v.tex_coord.y; });
                        }
                        if (polygon.size() < 3) continue;
                        for (SDL_Vertex& v : polygon) {
                            v.tex_coord.x = std::clamp(v.tex_coord.x - cu, 0.0f, 1.0f);
                            v.tex_coord.y = std::clamp(v.tex_coord.y - cv, 0.0f, 1.0f);
                        }
                        pieces = polygon;
                        pushClipped(pieces);
                    }
                }
                return;
            }
        }
        if (!software || (inside(a) && inside(b) && inside(c))) {
            pushSmall(a, b, c);
            return;
        }
        polygon = {a, b, c};
        pushClipped(polygon);
    }
};

}  // namespace

template <class V, class Project>
void Device::Impl::submit(Device& d, Primitive type, const V* vertices, int primitiveCount, Project project) {
    Batch& b = batch;
    const int inputCount = type == Primitive::TriangleList ? primitiveCount * 3 : primitiveCount + 2;
    b.projected.resize(inputCount);
    for (int i = 0; i < inputCount; ++i) {
        const V& v = vertices[i];
        SDL_Vertex& out = b.projected[i];
        project(v, &out.position.x, &out.position.y);
        out.color = toSdl(v.diffuse);
        out.tex_coord.x = v.u;
        out.tex_coord.y = v.v;
    }

    b.kept.clear();
    double screenArea = 0, texelArea = 0;
    const bool measure = d.texture_ && d.filter_ == Filter::Linear;
    for (int t = 0; t < primitiveCount; ++t) {
        int i0, i1, i2;
        if (type == Primitive::TriangleList) {
            i0 = 3 * t, i1 = 3 * t + 1, i2 = 3 * t + 2;
        } else if (t % 2 == 0) {
            i0 = t, i1 = t + 1, i2 = t + 2;
        } else {  // odd strip triangles are wound the other way round
            i0 = t + 1, i1 = t, i2 = t + 2;
        }
        const SDL_Vertex &va = b.projected[i0], &vb = b.projected[i1], &vc = b.projected[i2];
        // y runs downwards on screen: a positive cross product is a clockwise triangle.
        const float cross = (vb.position.x - va.position.x) * (vc.position.y - va.position.y) -
                            (vb.position.y - va.position.y) * (vc.position.x - va.position.x);
        if (d.cullMode_ == CullMode::CounterClockwise && cross < 0) continue;
        if (d.cullMode_ == CullMode::Clockwise && cross > 0) continue;
        if (measure) {
            screenArea += std::fabs(cross) * 0.5;
            const float uvCross = (vb.tex_coord.x - va.tex_coord.x) * (vc.tex_coord.y - va.tex_coord.y) -
                                  (vb.tex_coord.y - va.tex_coord.y) * (vc.tex_coord.x - va.tex_coord.x);
            texelArea += std::fabs(uvCross) * 0.5 * d.texture_->width() * d.texture_->height();
        }
        b.kept.push_back(i0);
        b.kept.push_back(i1);
        b.kept.push_back(i2);
    }
    if (b.kept.empty()) return;

    SDL_Texture* tex = nullptr;
    int level = 0, levelWidth = 1, levelHeight = 1;
    if (d.texture_) {
        // Minified linear drawing reads a box-filtered level of about the drawn size, so
        // that scaled-down text stays smooth on every renderer, the software one included.
        if (measure && screenArea > 0 && texelArea > screenArea) {
            const double scale = std::sqrt(screenArea / texelArea);
            level = static_cast<int>(std::floor(std::log2(1.0 / scale)));
            int maxLevel = 0;
            for (int s = std::min(d.texture_->width(), d.texture_->height()); s > 1; s /= 2) ++maxLevel;
            level = std::clamp(level, 0, maxLevel);
        }
        tex = Texture::Impl::level(*d.texture_, level);
        levelWidth = std::max(1, d.texture_->width() >> level);
        levelHeight = std::max(1, d.texture_->height() >> level);
    }
    const int drawMode = d.alphaBlend_ ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE;
    if (tex != b.texture || drawMode != b.blendMode) {
        d.flush();
        b.texture = tex;
        b.blendMode = drawMode;
    }

    // With every vertex's alpha at 255 and every texel read opaque, blending gives exactly
    // the source (SDL blends dst = src + (255 - srcA) * dst / 255), and unblended the software
    // renderer copies rows instead of mixing pixels: an 800 x 600 copy took 0.72 ms blended and
    // 0.30 ms unblended, twice as large 3.3 ms and 0.72 ms. Only level 0 qualifies (smaller
    // ones mix the picture's edge with the padding), and only into the back buffer (or a
    // window drawn as one): its format (RGB888) is never the textures' (ARGB8888), so SDL
    // scales through the same generated blitter either way, where a surface of the textures'
    // own format would be stretched unblended by other rules. The coordinates must lie on the
    // picture (no wrapping, none of the padding); what SDL then reads is checked as the draws
    // are queued.
    b.reach = Reach{};
    if (tex && level == 0 && d.alphaBlend_ && texelEdgeQuirk && (target || drawsIntoWindow) &&
        d.texture_->opaqueWidth() > 0) {
        const float uMost = static_cast<float>(d.texture_->opaqueWidth()) / static_cast<float>(levelWidth);
        const float vMost = static_cast<float>(d.texture_->opaqueHeight()) / static_cast<float>(levelHeight);
        b.reach.tracking = true;
        for (int i = 0; i < inputCount && b.reach.tracking; ++i) {
            const SDL_Vertex& v = b.projected[i];
            b.reach.tracking = v.color.a == 255 && v.tex_coord.x >= 0 && v.tex_coord.x <= uMost &&
                               v.tex_coord.y >= 0 && v.tex_coord.y <= vMost;
        }
    }
    const size_t firstVertex = b.vertices.size(), firstIndex = b.indices.size();

    // The size SDL divides texture coordinates by: the software renderer's levels are stored
    // one texel wider and taller (see Texture::level).
    const float sdlWidth = static_cast<float>(levelWidth + (texelEdgeQuirk ? 1 : 0));
    const float sdlHeight = static_cast<float>(levelHeight + (texelEdgeQuirk ? 1 : 0));
    TriangleSink sink{b.vertices, b.indices, b.polygon, b.clipped, b.pieces, tex != nullptr,
                      texelEdgeQuirk, static_cast<float>(levelWidth), static_cast<float>(levelHeight),
                      &d.stats_.triangles, b.reach.tracking ? &b.reach : nullptr};
    const size_t kept = b.kept.size();
    for (size_t k = 0; k < kept; k += 3) {
        const SDL_Vertex& a = b.projected[b.kept[k]];
        const SDL_Vertex& v1 = b.projected[b.kept[k + 1]];
        const SDL_Vertex& v2 = b.projected[b.kept[k + 2]];
        if (k + 6 <= kept &&
            b.addRectangle(a, v1, v2, b.projected[b.kept[k + 3]], b.projected[b.kept[k + 4]],
                           b.projected[b.kept[k + 5]], tex != nullptr, d.alphaBlend_,
                           static_cast<float>(levelWidth), static_cast<float>(levelHeight), sdlWidth,
                           sdlHeight)) {
            ++d.stats_.rectangles;
            k += 3;
            continue;
        }
        sink(a, v1, v2);
    }

    if (tex) {
        // Mirrored copies keep blending: unblended, SDL draws them through a mask in three
        // passes (an 800 x 600 copy took 11.4 ms against 1.7 ms blended).
        const Reach& r = b.reach;
        const bool unblended = r.tracking && !r.mirrored &&
                               r.right <= static_cast<float>(d.texture_->opaqueWidth()) &&
                               r.bottom <= static_cast<float>(d.texture_->opaqueHeight());
        const bool blend = d.alphaBlend_ && !unblended;
        const int mode = (blend ? 1 : 0) | (d.filter_ == Filter::Linear ? 2 : 0);
        if (d.texture_->impl().levelModes[level] != mode) {
            // The draws queued before this one keep the modes they were queued with.
            b.hold(firstVertex, firstIndex);
            d.flush();
            b.takeHeld();
            SDL_SetTextureBlendMode(tex, blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
            SDL_SetTextureScaleMode(tex, d.filter_ == Filter::Linear ? SDL_ScaleModeLinear
                                                                   : SDL_ScaleModeNearest);
            d.texture_->impl().levelModes[level] = mode;
        }
        if (unblended) ++d.stats_.unblended;
    }
    if (!d.batching_) d.flush();
}

// Two triangles that share a diagonal and make an upright rectangle, in one colour, showing
// whole texels the right way round (possibly mirrored), go to SDL as one rectangle copy: corners in the order A, B, C | A, C, D that SDL's software renderer copies,
// placed on the pixels Direct3D's rule covers (a pixel whose centre lies on the left or top
// edge is in, one on the right or bottom edge is out), so that tiles meet without seams.
bool Batch::addRectangle(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c,
                                 const SDL_Vertex& d, const SDL_Vertex& e, const SDL_Vertex& f,
                                 bool textured, bool alphaBlend, float texelsWide, float texelsHigh,
                                 float sdlWidth, float sdlHeight) {
    // The second triangle holds two corners of the first: those two are the diagonal.
    // An upright quad's first triangle has two corners in a column and two in a row.
    if (!(a.position.x == b.position.x || a.position.x == c.position.x || b.position.x == c.position.x) ||
        !(a.position.y == b.position.y || a.position.y == c.position.y || b.position.y == c.position.y))
        return false;
    const SDL_Vertex* first[3] = {&a, &b, &c};
    const SDL_Vertex* second[3] = {&d, &e, &f};
    int sharedFirst = 0, sharedCount = 0;
    const SDL_Vertex* loneSecond = nullptr;
    for (const SDL_Vertex* s : second) {
        bool found = false;
        for (int i = 0; i < 3; ++i)
            if (sameVertex(*s, *first[i])) found = true, sharedFirst |= 1 << i;
        if (found) ++sharedCount;
        else loneSecond = s;
    }
    if (sharedCount != 2 || !loneSecond) return false;
    const SDL_Vertex* loneFirst = !(sharedFirst & 1) ? &a : !(sharedFirst & 2) ? &b : &c;
    const SDL_Vertex* corners[4] = {loneFirst, nullptr, loneSecond, nullptr};
    {
        int n = 1;
        for (int i = 0; i < 3; ++i)
            if (sharedFirst & (1 << i)) corners[n] = first[i], n += 2;
    }
    const SDL_Color colour = a.color;
    float x0 = corners[0]->position.x, x1 = x0, y0 = corners[0]->position.y, y1 = y0;
    for (const SDL_Vertex* v : corners) {
        if (!sameColour(v->color, colour)) return false;
        x0 = std::min(x0, v->position.x), x1 = std::max(x1, v->position.x);
        y0 = std::min(y0, v->position.y), y1 = std::max(y1, v->position.y);
    }
    if (!(x0 < x1 && y0 < y1)) return false;
    // SDL takes a copy's rectangle in ints; one reaching far past them goes as triangles,
    // which are clipped to the target first.
    constexpr float kFarthest = 32768.0f;
    if (x0 < -kFarthest || y0 < -kFarthest || x1 > kFarthest || y1 > kFarthest) return false;
    // Upright: every corner on the rectangle's corners; the lone ones opposite each other.
    for (const SDL_Vertex* v : corners)
        if ((v->position.x != x0 && v->position.x != x1) || (v->position.y != y0 && v->position.y != y1))
            return false;
    if (corners[0]->position.x == corners[2]->position.x || corners[0]->position.y == corners[2]->position.y)
        return false;
    if (corners[1]->position.x == corners[3]->position.x || corners[1]->position.y == corners[3]->position.y)
        return false;

    // A quad shrunk nearly to nothing can fold its four corners onto two opposite points of
    // the rectangle (the lone pair and the shared pair on the same diagonal): no corner is
    // then top-left or bottom-right, and the triangles, of no area, draw nothing.
    const SDL_Vertex* tl = nullptr;
    const SDL_Vertex* br = nullptr;
    for (const SDL_Vertex* v : corners) {
        if (v->position.x == x0 && v->position.y == y0) tl = v;
        if (v->position.x == x1 && v->position.y == y1) br = v;
    }
    if (!tl || !br) return false;
    float uLeft = 0, uRight = 0, vTop = 0, vBottom = 0;
    if (textured) {
        // u along x only, v along y only, from a whole texel to a whole texel. Scaled, SDL
        // samples texels as if the edges sat on the pixel boundaries Direct3D's rule puts
        // them on: within half a pixel of Direct3D's sample positions, which any driver's
        // snapping may move as far.
        for (const SDL_Vertex* v : corners) {
            const SDL_Vertex& row = v->position.x == x0 ? *tl : *br;
            const SDL_Vertex& column = v->position.y == y0 ? *tl : *br;
            if (v->tex_coord.x != row.tex_coord.x || v->tex_coord.y != column.tex_coord.y) return false;
        }
        uLeft = tl->tex_coord.x * texelsWide, uRight = br->tex_coord.x * texelsWide;
        vTop = tl->tex_coord.y * texelsHigh, vBottom = br->tex_coord.y * texelsHigh;
        constexpr float kExact = 1.0f / 64.0f;
        const float ul = std::round(uLeft), ur = std::round(uRight), vt = std::round(vTop), vb = std::round(vBottom);
        if (std::fabs(ul - uLeft) > kExact || std::fabs(ur - uRight) > kExact ||
            std::fabs(vt - vTop) > kExact || std::fabs(vb - vBottom) > kExact)
            return false;
        if (ul == ur || vt == vb) return false;
        copyWrapped(x0, x1, y0, y1, ul, ur, vt, vb, colour, texelsWide, texelsHigh, sdlWidth, sdlHeight, 0);
        return true;
    }
    if (colour.a != 255 && !alphaBlend) return false;  // SDL fills rectangles blended
    copy(x0, x1, y0, y1, 0, 0, 0, 0, colour, 1, 1);
    return true;
}

// Texture coordinates wrap: a rectangle that spans several repeats of the texture is cut at
// each repeat's edge, and every piece is copied from the first repeat.
void Batch::copyWrapped(float x0, float x1, float y0, float y1, float ul, float ur, float vt,
                                float vb, SDL_Color colour, float texelsWide, float texelsHigh,
                                float sdlWidth, float sdlHeight, int depth) {
    const float cu = std::floor(std::min(ul, ur) / texelsWide), cv = std::floor(std::min(vt, vb) / texelsHigh);
    const float uEdge = (cu + 1) * texelsWide, vEdge = (cv + 1) * texelsHigh;
    constexpr int kMostPieces = 12;  // 2^12 pieces; Direct3D would draw every repeat
    if (std::max(ul, ur) > uEdge && depth < kMostPieces) {
        const float x = x0 + (uEdge - ul) / (ur - ul) * (x1 - x0);
        const float uAtX = uEdge;
        copyWrapped(x0, x, y0, y1, ul, uAtX, vt, vb, colour, texelsWide, texelsHigh, sdlWidth, sdlHeight, depth + 1);
        copyWrapped(x, x1, y0, y1, uAtX, ur, vt, vb, colour, texelsWide, texelsHigh, sdlWidth, sdlHeight, depth + 1);
        return;
    }
    if (std::max(vt, vb) > vEdge && depth < kMostPieces) {
        const float y = y0 + (vEdge - vt) / (vb - vt) * (y1 - y0);
        copyWrapped(x0, x1, y0, y, ul, ur, vt, vEdge, colour, texelsWide, texelsHigh, sdlWidth, sdlHeight, depth + 1);
        copyWrapped(x0, x1, y, y1, ul, ur, vEdge, vb, colour, texelsWide, texelsHigh, sdlWidth, sdlHeight, depth + 1);
        return;
    }
    ul -= cu * texelsWide, ur -= cu * texelsWide;
    vt -= cv * texelsHigh, vb -= cv * texelsHigh;
    if (std::max(ul, ur) > texelsWide || std::max(vt, vb) > texelsHigh) return;  // beyond the pieces drawn
    copy(x0, x1, y0, y1, ul, ur, vt, vb, colour, sdlWidth, sdlHeight);
}

// One rectangle copy of texels [ul, ur] x [vt, vb] (mirrored when ur < ul) onto the pixels
// Direct3D's rule covers for the edges x0..x1, y0..y1 (SDL positions).
void Batch::copy(float x0, float x1, float y0, float y1, float ul, float ur, float vt, float vb,
                         SDL_Color colour, float sdlWidth, float sdlHeight) {
    const float left = std::ceil(x0 - kPixelCentre), right = std::ceil(x1 - kPixelCentre);
    const float top = std::ceil(y0 - kPixelCentre), bottom = std::ceil(y1 - kPixelCentre);
    if (right <= left || bottom <= top) return;  // covers no pixel centre
    if (right <= 0 || bottom <= 0 || left >= kScreenWidth || top >= kScreenHeight) return;  // off the target
    if (reach.tracking) {  // the copy reads texels [ul, ur) x [vt, vb), either way round
        reach.right = std::max({reach.right, ul, ur});
        reach.bottom = std::max({reach.bottom, vt, vb});
        reach.mirrored = reach.mirrored || ur < ul || vb < vt;
    }
    // SDL takes the texel from u * size of its texture, truncated, for the top-left corner,
    // and the extent from the bottom-right one; mirrored, the extent is negative.
    auto coordinate = [](float texel, bool above, float size) {
        return above ? texelAtOrAbove(texel, size) : texelAtOrBelow(texel, size);
    };
    const float uA = coordinate(ul, true, sdlWidth), vA = coordinate(vt, true, sdlHeight);
    const float uB = coordinate(ur, ur > ul, sdlWidth), vB = coordinate(vb, vb > vt, sdlHeight);
    const int base = static_cast<int>(vertices.size());
    auto corner = [&](float x, float y, float u, float v) {
        SDL_Vertex o;
        o.position = {x, y};
        o.color = colour;
        o.tex_coord = {u, v};
        vertices.push_back(o);
    };
    corner(left, top, uA, vA);
    corner(right, top, uB, vA);
    corner(right, bottom, uB, vB);
    corner(left, bottom, uA, vB);
    for (int i : {0, 1, 2, 0, 2, 3}) indices.push_back(base + i);
}

void Device::drawTransformed(Primitive type, const Vertex* vertices, int primitiveCount) {
    Impl& impl = *impl_;
    if (changedTransforms_) {
        changedTransforms_ = 0;
        impl.combined = transforms_[0] * transforms_[1] * transforms_[2];
        const glm::mat4& m = impl.combined;
        // Clip space to window pixels, folded into the matrix when w does not depend on the
        // vertex (every orthographic projection).
        impl.affine = m[0][3] == 0 && m[1][3] == 0 && m[2][3] == 0 && m[3][3] != 0;
        if (impl.affine) {
            const float w = m[3][3];
            const float sx = 0.5f * kScreenWidth / w, sy = -0.5f * kScreenHeight / w;
            for (int c = 0; c < 3; ++c) {
                impl.screen[0][c] = m[c][0] * sx;
                impl.screen[1][c] = m[c][1] * sy;
            }
            impl.screen[0][3] = m[3][0] * sx + 0.5f * kScreenWidth + kPixelCentre;
            impl.screen[1][3] = m[3][1] * sy + 0.5f * kScreenHeight + kPixelCentre;
        }
    }
    if (impl.affine) {
        const float(&s)[2][4] = impl.screen;
        impl.submit(*this, type, vertices, primitiveCount, [&s](const Vertex& v, float* sx, float* sy) {
            *sx = snap(s[0][0] * v.x + s[0][1] * v.y + s[0][2] * v.z + s[0][3]);
            *sy = snap(s[1][0] * v.x + s[1][1] * v.y + s[1][2] * v.z + s[1][3]);
        });
        return;
    }
    const glm::mat4& m = impl.combined;
    impl.submit(*this, type, vertices, primitiveCount, [&m](const Vertex& v, float* sx, float* sy) {
        const float cx = m[0][0] * v.x + m[1][0] * v.y + m[2][0] * v.z + m[3][0];
        const float cy = m[0][1] * v.x + m[1][1] * v.y + m[2][1] * v.z + m[3][1];
        float cw = m[0][3] * v.x + m[1][3] * v.y + m[2][3] * v.z + m[3][3];
        if (cw == 0.0f) cw = 1.0f;
        *sx = snap((cx / cw + 1.0f) * (0.5f * kScreenWidth) + kPixelCentre);
        *sy = snap((1.0f - cy / cw) * (0.5f * kScreenHeight) + kPixelCentre);
    });
}

void Device::drawPretransformed(Primitive type, const ScreenVertex* vertices, int primitiveCount) {
    impl_->submit(*this, type, vertices, primitiveCount, [](const ScreenVertex& v, float* sx, float* sy) {
        *sx = v.x + kPixelCentre;
        *sy = v.y + kPixelCentre;
    });
}

std::unique_ptr<Texture> Device::createTexture(int width, int height) {
    // Its SDL texture is made when it is first drawn: most are updated before that.
    width = std::max(1, width), height = std::max(1, height);
    std::unique_ptr<Texture> t(new Texture(this, width, height, Texels(static_cast<size_t>(width) * height, 0u)));
    t->impl_->contentWidth = t->impl_->contentHeight = 0;
    return t;
}

std::unique_ptr<Texture> Device::createTexture(int width, int height, Texels&& texels) {
    if (width < 1 || height < 1 || texels.size() != static_cast<size_t>(width) * height)
        return createTexture(width, height);
    return std::unique_ptr<Texture>(new Texture(this, width, height, std::move(texels)));
}

namespace {

// What converting a picture into texels learnt of it on the way.
struct Converted {
    bool opaque = false;                      // every texel of the picture has alpha 255
    int contentWidth = 0, contentHeight = 0;  // every texel outside is 0
};

// A picture file decoded into power-of-two storage: what a texture is made of.
struct Decoded {
    ImageInfo found;
    Texels texels;       // storageWidth x storageHeight, the picture top-left, zeros elsewhere
    std::string error;  // why there is no picture
    Converted converted;
};

// The ARGB texel SDL's own conversion gives each index of an 8-bit picture: a row of the
// 256 indices with the picture's palette and colour key, converted once.
bool indexTable(SDL_Surface* s, uint32_t* table, std::string* error) {
    SDL_Surface* row = SDL_CreateRGBSurfaceWithFormat(0, 256, 1, 8, SDL_PIXELFORMAT_INDEX8);
    if (!row) {
        *error = SDL_GetError();
        return false;
    }
    for (int i = 0; i < 256; ++i) static_cast<uint8_t*>(row->pixels)[i] = static_cast<uint8_t>(i);
    SDL_Palette* palette = s->format->palette;
    bool ok = !palette || SDL_SetSurfacePalette(row, palette) == 0;
    Uint32 key = 0;
    if (ok && SDL_GetColorKey(s, &key) == 0) ok = SDL_SetColorKey(row, SDL_TRUE, key) == 0;
    SDL_Surface* argb = ok ? SDL_ConvertSurfaceFormat(row, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
    SDL_FreeSurface(row);
    if (!argb) {
        *error = SDL_GetError();
        return false;
    }
    std::memcpy(table, argb->pixels, sizeof(uint32_t) * 256);
    SDL_FreeSurface(argb);
    return true;
}

// The picture's rows into the top-left of storage pitch texels wide, as ARGB; the storage
// starts as zeros. The formats SDL_image hands out for PNG and JPEG files are converted
// here, straight into the texels; anything else goes through SDL's own conversion first,
// which these loops match texel for texel. The loops touch each texel anyway, so the device
// learns for nothing whether the picture is opaque and, for 8-bit pictures, where it has
// anything: their 0 texels are not written, so the pages of a sheet's empty rows are never
// touched.
bool convertInto(SDL_Surface* s, uint32_t* out, int pitch, Converted* found, std::string* error) {
    const int w = s->w, h = s->h;
    if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
    const auto* rows = static_cast<const uint8_t*>(s->pixels);
    bool converted = true;
    uint32_t all = 0xFFFFFFFFu;  // every texel ANDed: its top byte is the smallest alpha's bits
    found->contentWidth = w;
    found->contentHeight = h;
    switch (s->format->format) {
    case SDL_PIXELFORMAT_ARGB8888:
        for (int y = 0; y < h; ++y) {
            const auto* in = reinterpret_cast<const uint32_t*>(rows + static_cast<size_t>(y) * s->pitch);
            std::memcpy(out + static_cast<size_t>(y) * pitch, in, sizeof(uint32_t) * w);
            for (int x = 0; x < w; ++x) all &= in[x];
        }
        break;
    case SDL_PIXELFORMAT_ABGR8888:  // RGBA bytes
        for (int y = 0; y < h; ++y) {
            const auto* in = reinterpret_cast<const uint32_t*>(rows + static_cast<size_t>(y) * s->pitch);
            uint32_t* o = out + static_cast<size_t>(y) * pitch;
            for (int x = 0; x < w; ++x) {
                const uint32_t p = in[x];
                all &= p;
                o[x] = (p & 0xFF00FF00u) | ((p & 0xFFu) << 16) | ((p >> 16) & 0xFFu);
            }
        }
        break;
    case SDL_PIXELFORMAT_RGB24:  // RGB bytes, opaque
        for (int y = 0; y < h; ++y) {
            const uint8_t* in = rows + static_cast<size_t>(y) * s->pitch;
            uint32_t* o = out + static_cast<size_t>(y) * pitch;
            for (int x = 0; x < w; ++x, in += 3)
                o[x] = 0xFF000000u | (uint32_t{in[0]} << 16) | (uint32_t{in[1]} << 8) | in[2];
        }
        break;
    case SDL_PIXELFORMAT_INDEX8: {
        // What SDL's conversion makes of each of the 256 indices (palette alpha, colour key
        // and all), then one lookup a texel.
        uint32_t table[256];
        if (!indexTable(s, table, error)) {
            if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
            return false;
        }
        // Rows of nothing but an index whose texel is 0 are passed over whole, compared at
        // memcmp's speed: a sheet is mostly such rows.
        std::vector<uint8_t> blankRow;
        for (int i = 0; i < 256 && blankRow.empty(); ++i)
            if (table[i] == 0) blankRow.assign(static_cast<size_t>(w), static_cast<uint8_t>(i));
        int cw = 0, ch = 0;
        for (int y = 0; y < h; ++y) {
            const uint8_t* in = rows + static_cast<size_t>(y) * s->pitch;
            if (!blankRow.empty() && std::memcmp(in, blankRow.data(), blankRow.size()) == 0) {
                all = 0;
                continue;
            }
            uint32_t* o = out + static_cast<size_t>(y) * pitch;
            int rowEnd = 0;
            for (int x = 0; x < w; ++x) {
                const uint32_t texel = table[in[x]];
                all &= texel;
                if (texel) {
                    o[x] = texel;
                    rowEnd = x + 1;
                }
            }
            if (rowEnd > 0) {
                cw = std::max(cw, rowEnd);
                ch = y + 1;
            }
        }
        found->contentWidth = cw;
        found->contentHeight = ch;
        break;
    }
    default:
        converted = false;
    }
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    if (converted) {
        found->opaque = (all >> 24) == 0xFFu;
        return true;
    }
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!argb) {
        *error = SDL_GetError();
        return false;
    }
    const bool done = convertInto(argb, out, pitch, found, error);
    SDL_FreeSurface(argb);
    return done;
}

// Needs no device and no renderer, so it may run on any thread. Pictures whose storage would
// pass maxSide are refused before any storage is taken.
Decoded decode(const std::string& path, int maxSide) {
    Decoded d;
    std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> loaded(
        image::detail::loadSurface(path, &d.error, &d.found.warning), SDL_FreeSurface);
    const int storageWidth = loaded ? powerOfTwoAtLeast(loaded->w) : 0;
    const int storageHeight = loaded ? powerOfTwoAtLeast(loaded->h) : 0;
    if (loaded && (storageWidth > maxSide || storageHeight > maxSide))
        d.error = "the picture is " + std::to_string(loaded->w) + " x " + std::to_string(loaded->h) +
                  " pixels; its texture would be " + std::to_string(storageWidth) + " x " +
                  std::to_string(storageHeight) + ", larger than the renderer's limit of " +
                  std::to_string(maxSide) + " x " + std::to_string(maxSide);
    if (d.error.empty()) {
        d.texels.resize(static_cast<size_t>(storageWidth) * storageHeight);  // zeros, untouched
        convertInto(loaded.get(), d.texels.data(), storageWidth, &d.converted, &d.error);
    }
    if (!d.error.empty()) return Decoded{ImageInfo{}, Texels(), std::move(d.error), Converted{}};  // no sizes, no warning
    d.found.imageWidth = loaded->w;
    d.found.imageHeight = loaded->h;
    d.found.storageWidth = storageWidth;
    d.found.storageHeight = storageHeight;
    return d;
}

// Pictures being decoded ahead of their loadTexture, each on an SDL thread (SDL frees its
// per-thread error text when its own threads end). A thread posts its picture, then faults in
// the memory its texture will take; it is waited for once that is done too.
struct Prefetch {
    std::string path;
    Decoded decoded;  // the thread's until it posts ready, the taker's after
    SDL_Thread* thread = nullptr;
    SDL_sem* ready = nullptr;
    std::atomic<bool> taken{false};  // its taker is waiting for the picture, or has it
    std::atomic<bool> finished{false};
    ~Prefetch() {
        SDL_WaitThread(thread, nullptr);
        SDL_DestroySemaphore(ready);
    }
};

struct Prefetches {
    std::mutex mutex;
    std::vector<std::unique_ptr<Prefetch>> pending;    // not taken yet
    std::vector<std::unique_ptr<Prefetch>> finishing;  // taken, threads still running
};

Prefetches& prefetches() {
    static Prefetches p;
    return p;
}

// The decode's size limit, before any device says its own: the default limit of every device.
constexpr int kPrefetchMaxSide = 8192;

int SDLCALL runPrefetch(void* data) {
    auto* job = static_cast<Prefetch*>(data);
    job->decoded = decode(job->path, kPrefetchMaxSide);
    // The software renderer's copy of level 0, one texel wider and taller (see Texture::level),
    // plus SDL's alignment: its pages are faulted in here rather than on the render thread,
    // unless the taker is already waiting and about to make it (faulting in two blocks at
    // once only slows both).
    const ImageInfo found = job->decoded.found;
    const bool decoded = job->decoded.error.empty();
    SDL_SemPost(job->ready);  // job->decoded is the taker's from here on
    if (decoded && !job->taken)
        memory::prepareLarge(static_cast<size_t>(found.storageWidth + 1) * (found.storageHeight + 1) * 4 + 256);
    job->finished = true;
    return 0;
}

// The picture prefetched for path, no longer pending; nothing when there is none.
std::optional<Decoded> takePrefetch(const std::string& path) {
    Prefetches& p = prefetches();
    std::unique_ptr<Prefetch> job;
    {
        std::lock_guard<std::mutex> lock(p.mutex);
        auto it = std::find_if(p.pending.begin(), p.pending.end(),
                               [&](const std::unique_ptr<Prefetch>& j) { return j->path == path; });
        if (it == p.pending.end()) return std::nullopt;
        job = std::move(*it);
        p.pending.erase(it);
    }
    job->taken = true;
    SDL_SemWait(job->ready);
    std::optional<Decoded> picture(std::move(job->decoded));
    std::lock_guard<std::mutex> lock(p.mutex);
    // Threads that are done by now are waited for; this one, if still running, later.
    std::erase_if(p.finishing, [](const std::unique_ptr<Prefetch>& j) { return j->finished.load(); });
    if (!job->finished) p.finishing.push_back(std::move(job));
    return picture;
}

}  // namespace

void prefetchPicture(const std::string& path) {
    platform::detail::settleBeforeThreads();
    memory::routeLibraryAllocations();  // SDL's first allocations may be the thread's
    Prefetches& p = prefetches();
    std::lock_guard<std::mutex> lock(p.mutex);
    for (const auto& j : p.pending)
        if (j->path == path) return;
    auto job = std::make_unique<Prefetch>();
    job->path = path;
    job->ready = SDL_CreateSemaphore(0);
    if (!job->ready) return;  // loaded when asked for
    job->thread = SDL_CreateThread(runPrefetch, "picture", job.get());
    if (job->thread) p.pending.push_back(std::move(job));
}

void dropPrefetches() {
    std::vector<std::unique_ptr<Prefetch>> pending, finishing;
    {
        Prefetches& p = prefetches();
        std::lock_guard<std::mutex> lock(p.mutex);
        pending.swap(p.pending);
        finishing.swap(p.finishing);
    }
    // Each job waits for its thread as it goes.
}

std::unique_ptr<Texture> Device::loadTexture(const std::string& path, ImageInfo* info,
                                             std::string* error) {
    // A prefetched picture is taken when it fits this device; anything else (a failure, a
    // picture over its limit or over the prefetch's) is decoded again, in this device's words.
    std::optional<Decoded> prefetched = takePrefetch(path);
    Decoded d;
    if (prefetched && prefetched->error.empty() && prefetched->found.storageWidth <= maxTextureSize_ &&
        prefetched->found.storageHeight <= maxTextureSize_)
        d = std::move(*prefetched);
    else
        d = decode(path, maxTextureSize_);
    if (!d.error.empty()) {
        if (error) *error = d.error;
        if (info) *info = d.found;
        return createTexture(1, 1);
    }
    if (info) *info = d.found;
    std::unique_ptr<Texture> t(new Texture(this, d.found.storageWidth, d.found.storageHeight, std::move(d.texels)));
    if (d.converted.opaque) {
        t->opaqueWidth_ = d.found.imageWidth;
        t->opaqueHeight_ = d.found.imageHeight;
    }
    t->impl_->contentWidth = d.converted.contentWidth;
    t->impl_->contentHeight = d.converted.contentHeight;
    // A picture is drawn at its own size first, so its SDL texture is made now, while the
    // caller is loading (start-up then waits for the font or the next picture anyway),
    // rather than in the middle of the first frame.
    // Its texels are then the renderer's to keep; this copy goes (a sheet's or a background's
    // is megabytes), and is read from the file again only if something asks for it.
    if (Texture::Impl::level(*t, 0)) {
        Texels().swap(t->texels_);
        t->impl_->texelsDropped = true;
        t->impl_->source = path;
    }
    return t;
}

void Texture::Impl::restoreTexels(Texture& texture) {
    Impl& self = *texture.impl_;
    self.texelsDropped = false;
    Decoded d = decode(self.source, std::max(texture.width_, texture.height_));
    if (d.error.empty() && d.found.storageWidth == texture.width_ && d.found.storageHeight == texture.height_) {
        texture.texels_ = std::move(d.texels);
        return;
    }
    // The file is gone or is another picture now: what the renderer shows stays as it was,
    // and the texels read as transparent.
    std::fprintf(stderr, "texture: cannot read \"%s\" again%s%s\n", self.source.c_str(),
                 d.error.empty() ? "" : ": ", d.error.c_str());
    texture.texels_.assign(static_cast<size_t>(texture.width_) * texture.height_, 0u);
}

void Device::clearFrame(uint32_t argb) {
    SDL_Renderer* r = impl_->renderer;
    const SDL_Color c = toSdl(argb);
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    impl_->drawBlendMode = SDL_BLENDMODE_NONE;
    SDL_SetRenderDrawColor(r, c.r, c.g, c.b, c.a);
    SDL_RenderClear(r);
}

void Device::presentFrame() {
    Impl& impl = *impl_;
    SDL_Renderer* r = impl.renderer;
    if (capture_) {
        // The back buffer is undefined after presenting, so the frame is read first. Without
        // a back buffer of its own, the window's viewport holds the picture.
        SDL_Rect area{0, 0, kScreenWidth, kScreenHeight};
        if (!impl.target) SDL_RenderGetViewport(r, &area);
        frame_.assign(static_cast<size_t>(kScreenWidth) * kScreenHeight, 0u);
        if (impl.target && SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ARGB8888, frame_.data(), kScreenWidth * 4) == 0) {
            frameWidth_ = kScreenWidth;
            frameHeight_ = kScreenHeight;
        } else if (!impl.target) {
            // The viewport in window pixels, scaled to 800 x 600 (nearest texel).
            float scaleX = 1, scaleY = 1;
            SDL_RenderGetScale(r, &scaleX, &scaleY);
            const int w = std::max(1, static_cast<int>(area.w * scaleX)), h = std::max(1, static_cast<int>(area.h * scaleY));
            std::vector<uint32_t> real(static_cast<size_t>(w) * h);
            if (SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ARGB8888, real.data(), w * 4) == 0) {
                for (int y = 0; y < kScreenHeight; ++y)
                    for (int x = 0; x < kScreenWidth; ++x)
                        frame_[static_cast<size_t>(y) * kScreenWidth + x] =
                            real[static_cast<size_t>(y * h / kScreenHeight) * w + x * w / kScreenWidth];
                frameWidth_ = kScreenWidth;
                frameHeight_ = kScreenHeight;
            } else {
                frame_.clear();
                frameWidth_ = frameHeight_ = 0;
            }
        } else {
            frame_.clear();
            frameWidth_ = frameHeight_ = 0;
        }
    }
    if (impl.target) {
        // The back buffer stretched to the window, letterboxed by the logical size.
        SDL_Texture* target = impl.target;
        SDL_SetRenderTarget(r, nullptr);
        // SDL keeps the window's viewport and scale aside while a target is bound and does
        // not update them when the window is resized meanwhile: they are set afresh.
        SDL_RenderSetLogicalSize(r, kScreenWidth, kScreenHeight);
        SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        SDL_RenderCopy(r, target, nullptr, nullptr);
        SDL_RenderPresent(r);
        SDL_SetRenderTarget(r, target);
        impl.drawBlendMode = SDL_BLENDMODE_NONE;
        return;
    }
    SDL_RenderPresent(r);
    if (impl.drawsIntoWindow) {
        // Should the window change size, it is no longer the picture: a back buffer from now on.
        int outputWidth = 0, outputHeight = 0;
        SDL_GetRendererOutputSize(r, &outputWidth, &outputHeight);
        if (outputWidth != kScreenWidth || outputHeight != kScreenHeight) {
            impl.drawsIntoWindow = false;
            impl.makeBackBuffer();
        }
    }
}

}  // namespace platform::gfx
