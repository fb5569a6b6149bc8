// The graphics device over SDL_Renderer, and image loading with SDL2_image.
#include "platform/Gfx.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/Platform.h"
#include "platform/sdl/PictureFile.h"

namespace platform::gfx {
namespace {

SDL_Renderer* sdl(void* renderer) { return static_cast<SDL_Renderer*>(renderer); }

int powerOfTwoAtLeast(int n) {
    int p = 1;
    while (p < n) p *= 2;
    return p;
}

SDL_Color toSdl(uint32_t argb) {
    return SDL_Color{static_cast<Uint8>(argb >> 16), static_cast<Uint8>(argb >> 8),
                     static_cast<Uint8>(argb), static_cast<Uint8>(argb >> 24)};
}

// SDL_RenderGeometry refuses the whole call for a coordinate outside [0, 1].
float clampUnit(float t) { return t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t); }

// Direct3D 9 puts pixel centres on integer coordinates, SDL half a pixel further on.
constexpr float kPixelCentre = 0.5f;

// Halves a level with a 2 x 2 box filter weighted by alpha, so that transparent texels do
// not darken the edges of what they surround.
std::vector<uint32_t> halve(const std::vector<uint32_t>& src, int w, int h, int* outW, int* outH) {
    const int nw = std::max(1, w / 2), nh = std::max(1, h / 2);
    std::vector<uint32_t> dst(static_cast<size_t>(nw) * nh);
    for (int y = 0; y < nh; ++y) {
        for (int x = 0; x < nw; ++x) {
            unsigned a = 0, r = 0, g = 0, b = 0, n = 0;
            for (int dy = 0; dy < 2; ++dy) {
                for (int dx = 0; dx < 2; ++dx) {
                    const int sx = std::min(w - 1, x * 2 + dx), sy = std::min(h - 1, y * 2 + dy);
                    const uint32_t p = src[static_cast<size_t>(sy) * w + sx];
                    const unsigned pa = p >> 24;
                    a += pa;
                    r += ((p >> 16) & 0xFF) * pa;
                    g += ((p >> 8) & 0xFF) * pa;
                    b += (p & 0xFF) * pa;
                    ++n;
                }
            }
            uint32_t out = 0;
            if (a > 0)
                out = ((a / n) << 24) | ((r / a) << 16) | ((g / a) << 8) | (b / a);
            dst[static_cast<size_t>(y) * nw + x] = out;
        }
    }
    *outW = nw;
    *outH = nh;
    return dst;
}

// True when u changes with screen y or v with screen x across the first triangle.
bool quadMappingTurned(const SDL_Vertex* t) {
    const float x1 = t[1].position.x - t[0].position.x, y1 = t[1].position.y - t[0].position.y;
    const float x2 = t[2].position.x - t[0].position.x, y2 = t[2].position.y - t[0].position.y;
    const float det = x1 * y2 - x2 * y1;
    if (std::fabs(det) < 1e-6f) return false;
    const float u1 = t[1].tex_coord.x - t[0].tex_coord.x, u2 = t[2].tex_coord.x - t[0].tex_coord.x;
    const float v1 = t[1].tex_coord.y - t[0].tex_coord.y, v2 = t[2].tex_coord.y - t[0].tex_coord.y;
    const float duDy = (x1 * u2 - x2 * u1) / det;
    const float dvDx = (v1 * y2 - v2 * y1) / det;
    return std::fabs(duDy) > 1e-7f || std::fabs(dvDx) > 1e-7f;
}

}  // namespace

// --- Texture --------------------------------------------------------------------------

Texture::Texture(Device* device, int width, int height)
    : device_(device), width_(width), height_(height),
      texels_(static_cast<size_t>(width) * height, 0u) {}

Texture::~Texture() {
    for (void* t : levels_)
        if (t) SDL_DestroyTexture(static_cast<SDL_Texture*>(t));
}

void Texture::update(const uint32_t* texels, int pitch) {
    for (int y = 0; y < height_; ++y)
        std::memcpy(&texels_[static_cast<size_t>(y) * width_], texels + static_cast<size_t>(y) * pitch,
                    sizeof(uint32_t) * width_);
    for (size_t i = 0; i < levels_.size(); ++i) {
        if (levels_[i]) SDL_DestroyTexture(static_cast<SDL_Texture*>(levels_[i]));
        levels_[i] = nullptr;
        levelModes_[i] = -1;
    }
}

void* Texture::level(int index) {
    if (static_cast<int>(levels_.size()) <= index) {
        levels_.resize(index + 1, nullptr);
        levelModes_.resize(index + 1, -1);
    }
    if (levels_[index]) return levels_[index];
    std::vector<uint32_t> texels = texels_;
    int w = width_, h = height_;
    for (int i = 0; i < index; ++i) texels = halve(texels, w, h, &w, &h);
    int sw = w, sh = h;
    if (device_->texelEdgeQuirk_) {
        // SDL's software renderer spreads texture coordinates 0..1 over texels 0..size-1, so
        // that a picture drawn at its own size repeats one texel and loses its last. Stored one
        // texel wider and taller (the edge repeated), the same coordinates land on whole texels.
        std::vector<uint32_t> padded(static_cast<size_t>(w + 1) * (h + 1));
        for (int y = 0; y <= h; ++y)
            for (int x = 0; x <= w; ++x)
                padded[static_cast<size_t>(y) * (w + 1) + x] =
                    texels[static_cast<size_t>(std::min(y, h - 1)) * w + std::min(x, w - 1)];
        texels.swap(padded);
        sw = w + 1, sh = h + 1;
    }
    SDL_Texture* t = SDL_CreateTexture(sdl(device_->renderer()), SDL_PIXELFORMAT_ARGB8888,
                                       SDL_TEXTUREACCESS_STATIC, sw, sh);
    if (t) SDL_UpdateTexture(t, nullptr, texels.data(), sw * 4);
    levels_[index] = t;
    return t;
}

// --- Device ---------------------------------------------------------------------------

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
        std::unique_ptr<Device> device(new Device(r));
        SDL_RendererInfo info;
        if (SDL_GetRendererInfo(r, &info) == 0) {
            device->rendererName_ = info.name;
            device->texelEdgeQuirk_ = device->rendererName_ == "software";
            device->vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
        }
        return device;
    }
    if (error) *error = "no renderer could be created: " + reasons;
    return nullptr;
}

Device::~Device() { SDL_DestroyRenderer(sdl(renderer_)); }

void Device::setTransform(TransformState state, const glm::mat4& matrix) {
    glm::mat4& slot = transforms_[static_cast<int>(state)];
    if (std::memcmp(&slot, &matrix, sizeof(glm::mat4)) == 0) return;
    slot = matrix;
    combinedDirty_ = true;
}

template <class V, class Project>
void Device::submit(Primitive type, const V* vertices, int primitiveCount, Project project) {
    if (primitiveCount <= 0 || !vertices) return;
    static thread_local std::vector<SDL_Vertex> projected, triangles;
    const int inputCount = type == Primitive::TriangleList ? primitiveCount * 3 : primitiveCount + 2;
    projected.resize(inputCount);
    for (int i = 0; i < inputCount; ++i) {
        const V& v = vertices[i];
        SDL_Vertex& out = projected[i];
        project(v, &out.position.x, &out.position.y);
        out.color = toSdl(v.diffuse);
        out.tex_coord.x = clampUnit(v.u);
        out.tex_coord.y = clampUnit(v.v);
    }

    triangles.clear();
    double screenArea = 0, texelArea = 0;
    for (int t = 0; t < primitiveCount; ++t) {
        int a, b, c;
        if (type == Primitive::TriangleList) {
            a = 3 * t, b = 3 * t + 1, c = 3 * t + 2;
        } else if (t % 2 == 0) {
            a = t, b = t + 1, c = t + 2;
        } else {  // odd strip triangles are wound the other way round
            a = t + 1, b = t, c = t + 2;
        }
        const SDL_Vertex &va = projected[a], &vb = projected[b], &vc = projected[c];
        // y runs downwards on screen: a positive cross product is a clockwise triangle.
        const float cross = (vb.position.x - va.position.x) * (vc.position.y - va.position.y) -
                            (vb.position.y - va.position.y) * (vc.position.x - va.position.x);
        if (cullMode_ == CullMode::CounterClockwise && cross < 0) continue;
        if (cullMode_ == CullMode::Clockwise && cross > 0) continue;
        if (texture_ && filter_ == Filter::Linear) {
            screenArea += std::fabs(cross) * 0.5;
            const float uvCross = (vb.tex_coord.x - va.tex_coord.x) * (vc.tex_coord.y - va.tex_coord.y) -
                                  (vb.tex_coord.y - va.tex_coord.y) * (vc.tex_coord.x - va.tex_coord.x);
            texelArea += std::fabs(uvCross) * 0.5 * texture_->width() * texture_->height();
        }
        triangles.push_back(va);
        triangles.push_back(vb);
        triangles.push_back(vc);
    }
    if (triangles.empty()) return;
    if (texture_) {
        // SDL's software renderer draws two textured triangles that form an exactly upright
        // rectangle as one copy that assumes u runs along x. For a quarter-turned mapping a
        // corner is moved by 1/1024 pixel so that the triangles are drawn as triangles.
        for (size_t t = 0; t + 3 <= triangles.size(); t += 3)
            if (quadMappingTurned(&triangles[t])) triangles[t].position.x += 1.0f / 1024.0f;
    }

    SDL_Renderer* r = sdl(renderer_);
    SDL_Texture* tex = nullptr;
    if (texture_) {
        int level = 0;
        // Minified linear drawing reads a box-filtered level of about the drawn size, so
        // that scaled-down text stays smooth on every renderer, the software one included.
        if (filter_ == Filter::Linear && screenArea > 0 && texelArea > screenArea) {
            const double scale = std::sqrt(screenArea / texelArea);
            level = static_cast<int>(std::floor(std::log2(1.0 / scale)));
            int maxLevel = 0;
            for (int s = std::min(texture_->width(), texture_->height()); s > 1; s /= 2) ++maxLevel;
            level = std::clamp(level, 0, maxLevel);
        }
        tex = static_cast<SDL_Texture*>(texture_->level(level));
        const int mode = (alphaBlend_ ? 1 : 0) | (filter_ == Filter::Linear ? 2 : 0);
        if (tex && texture_->levelModes_[level] != mode) {
            SDL_SetTextureBlendMode(tex, alphaBlend_ ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
            SDL_SetTextureScaleMode(tex, filter_ == Filter::Linear ? SDL_ScaleModeLinear
                                                                   : SDL_ScaleModeNearest);
            texture_->levelModes_[level] = mode;
        }
    }
    // The software renderer blends untextured triangles whatever the texture says, so the
    // draw blend mode always follows the device's state.
    const int drawMode = alphaBlend_ ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE;
    if (drawBlendMode_ != drawMode) {
        SDL_SetRenderDrawBlendMode(r, static_cast<SDL_BlendMode>(drawMode));
        drawBlendMode_ = drawMode;
    }
    SDL_RenderGeometry(r, tex, triangles.data(), static_cast<int>(triangles.size()), nullptr, 0);
}

void Device::draw(Primitive type, const Vertex* vertices, int primitiveCount) {
    if (combinedDirty_) {
        combined_ = transforms_[0] * transforms_[1] * transforms_[2];
        combinedDirty_ = false;
    }
    const glm::mat4& m = combined_;
    submit(type, vertices, primitiveCount, [&m](const Vertex& v, float* sx, float* sy) {
        const float cx = m[0][0] * v.x + m[1][0] * v.y + m[2][0] * v.z + m[3][0];
        const float cy = m[0][1] * v.x + m[1][1] * v.y + m[2][1] * v.z + m[3][1];
        float cw = m[0][3] * v.x + m[1][3] * v.y + m[2][3] * v.z + m[3][3];
        if (cw == 0.0f) cw = 1.0f;
        // Snapped to 1/256 pixel, as Direct3D hardware snaps to its sub-pixel grid: SDL's
        // software rasteriser floors positions, so 99.99996 (a half-pixel edge after float
        // round-off) would otherwise move a whole column.
        *sx = std::round(((cx / cw + 1.0f) * (0.5f * kScreenWidth) + kPixelCentre) * 256.0f) / 256.0f;
        *sy = std::round(((1.0f - cy / cw) * (0.5f * kScreenHeight) + kPixelCentre) * 256.0f) / 256.0f;
    });
}

void Device::draw(Primitive type, const VertexBuffer& buffer, int firstVertex, int primitiveCount) {
    const int needed = type == Primitive::TriangleList ? primitiveCount * 3 : primitiveCount + 2;
    if (firstVertex < 0 || primitiveCount <= 0 || firstVertex + needed > buffer.size()) return;
    draw(type, buffer.data() + firstVertex, primitiveCount);
}

void Device::drawScreen(Primitive type, const ScreenVertex* vertices, int primitiveCount) {
    submit(type, vertices, primitiveCount, [](const ScreenVertex& v, float* sx, float* sy) {
        *sx = v.x + kPixelCentre;
        *sy = v.y + kPixelCentre;
    });
}

std::unique_ptr<Texture> Device::createTexture(int width, int height) {
    std::unique_ptr<Texture> t(new Texture(this, std::max(1, width), std::max(1, height)));
    t->level(0);
    return t;
}

std::unique_ptr<Texture> Device::loadTexture(const std::string& path, ImageInfo* info,
                                             std::string* error) {
    ImageInfo found;
    std::string reason;
    SDL_Surface* loaded = image::detail::loadSurface(path, &reason, &found.warning);
    SDL_Surface* surface = loaded ? SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
    if (!surface) {
        if (error) *error = loaded ? SDL_GetError() : reason;
        found.warning.clear();
        if (loaded) SDL_FreeSurface(loaded);
        if (info) *info = found;
        return createTexture(1, 1);
    }
    SDL_FreeSurface(loaded);
    found.imageWidth = surface->w;
    found.imageHeight = surface->h;
    found.storageWidth = powerOfTwoAtLeast(surface->w);
    found.storageHeight = powerOfTwoAtLeast(surface->h);
    std::unique_ptr<Texture> t(new Texture(this, found.storageWidth, found.storageHeight));
    SDL_LockSurface(surface);
    for (int y = 0; y < surface->h; ++y)
        std::memcpy(&t->texels_[static_cast<size_t>(y) * found.storageWidth],
                    static_cast<const uint8_t*>(surface->pixels) + static_cast<size_t>(y) * surface->pitch,
                    sizeof(uint32_t) * surface->w);
    SDL_UnlockSurface(surface);
    SDL_FreeSurface(surface);
    t->level(0);
    if (info) *info = found;
    return t;
}

void Device::clear(uint32_t argb) {
    SDL_Renderer* r = sdl(renderer_);
    const SDL_Color c = toSdl(argb);
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    drawBlendMode_ = SDL_BLENDMODE_NONE;
    SDL_SetRenderDrawColor(r, c.r, c.g, c.b, c.a);
    SDL_RenderClear(r);
}

void Device::present() {
    SDL_Renderer* r = sdl(renderer_);
    if (capture_) {
        // The back buffer is undefined after presenting, so the frame is read first.
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(r, &w, &h);
        frame_.assign(static_cast<size_t>(w) * h, 0u);
        if (SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ARGB8888, frame_.data(), w * 4) == 0) {
            frameWidth_ = w;
            frameHeight_ = h;
        } else {
            frame_.clear();
            frameWidth_ = frameHeight_ = 0;
        }
    }
    SDL_RenderPresent(r);
}

}  // namespace platform::gfx
