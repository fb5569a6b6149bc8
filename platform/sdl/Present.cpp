// Present and capture: the back buffer read back when a frame is kept, then stretched to the
// window; a window drawn directly turns to a back buffer once its size changes.
#include <algorithm>
#include <vector>

#include "platform/Gfx.h"
#include "platform/sdl/Device.h"

namespace platform::gfx {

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
