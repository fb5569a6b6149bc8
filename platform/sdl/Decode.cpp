// Picture files into power-of-two texels, on any thread: SDL2_image decodes, the formats it
// hands out are converted here straight into the texels.
#include "platform/sdl/Decode.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/sdl/PictureFile.h"

namespace platform::gfx {
namespace {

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

}  // namespace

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

}  // namespace platform::gfx
