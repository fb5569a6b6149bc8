// The graphics device over SDL_Renderer: making it and its back buffer, projecting vertices to
// window pixels, making textures and clearing the frame. Batching is in Batch.cpp, present and
// capture in Present.cpp, pictures in Decode.cpp and Prefetch.cpp.
#include <algorithm>

#include "platform/Gfx.h"
#include "platform/Platform.h"
#include "platform/common/Projection.h"
#include "platform/sdl/Device.h"
#include "platform/sdl/Renderer.h"
#include "platform/sdl/Vertices.h"

namespace platform::gfx {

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

void Device::Impl::takeTransforms(Device& d) {
    if (!d.changedTransforms_) return;
    d.changedTransforms_ = 0;
    combined = d.transforms_[0] * d.transforms_[1] * d.transforms_[2];
    affine = foldToScreen(combined, kPixelCentre, screen);
}

void Device::drawTransformed(Primitive type, const Vertex* vertices, int primitiveCount) {
    Impl& impl = *impl_;
    impl.takeTransforms(*this);
    if (impl.affine) {
        const float(&s)[2][4] = impl.screen;
        impl.submit(*this, type, vertices, primitiveCount,
                    [&s](const Vertex& v, float* sx, float* sy) { projectAffine(s, v, sx, sy); });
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

void Device::drawTransformedQuads(const Vertex* vertices, int quadCount) {
    Impl& impl = *impl_;
    impl.takeTransforms(*this);
    // The quick path covers what the sprites' state asks for; any other state draws the quads
    // one by one, as the general path culls them and picks a level of each.
    if (!impl.affine || cullMode_ != CullMode::None || !batching_ || (texture_ && filter_ == Filter::Linear)) {
        drawQuadsOneByOne(vertices, quadCount);
        return;
    }
    impl.queueQuads(*this, vertices, quadCount);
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

void Device::clearFrame(uint32_t argb) {
    SDL_Renderer* r = impl_->renderer;
    const SDL_Color c = toSdl(argb);
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    impl_->drawBlendMode = SDL_BLENDMODE_NONE;
    SDL_SetRenderDrawColor(r, c.r, c.g, c.b, c.a);
    SDL_RenderClear(r);
}

}  // namespace platform::gfx
