// Inside platform/sdl only: picture files decoded into the texels a texture is made of.
#pragma once

#include <string>

#include "platform/Gfx.h"

namespace platform::gfx {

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

// Needs no device and no renderer, so it may run on any thread. Pictures whose storage would
// pass maxSide are refused before any storage is taken.
Decoded decode(const std::string& path, int maxSide);

}  // namespace platform::gfx
