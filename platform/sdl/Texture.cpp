// Textures over SDL: the texels kept beside SDL textures of each mip level, made on first use
// and uploaded only where they hold something.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/Gfx.h"
#include "platform/common/Levels.h"
#include "platform/sdl/Decode.h"
#include "platform/sdl/Device.h"

namespace platform::gfx {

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
    storeTexels(texels, pitch);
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

}  // namespace platform::gfx
