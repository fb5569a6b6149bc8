// Picture files through SDL2_image.
#include "platform/Image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

namespace platform::image {
namespace {

SDL_Surface* wrap(const uint32_t* argb, int width, int height) {
    return SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(argb), width, height, 32,
                                              width * 4, SDL_PIXELFORMAT_ARGB8888);
}

}  // namespace

bool savePng(const std::string& path, const uint32_t* argb, int width, int height,
             std::string* error) {
    SDL_Surface* s = wrap(argb, width, height);
    if (!s) {
        if (error) *error = SDL_GetError();
        return false;
    }
    const bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    if (!ok && error) *error = std::string("cannot write ") + path + ": " + IMG_GetError();
    SDL_FreeSurface(s);
    return ok;
}

bool saveJpeg(const std::string& path, const uint32_t* argb, int width, int height, int quality,
              std::string* error) {
    SDL_Surface* s = wrap(argb, width, height);
    if (!s) {
        if (error) *error = SDL_GetError();
        return false;
    }
    const bool ok = IMG_SaveJPG(s, path.c_str(), quality) == 0;
    if (!ok && error) *error = std::string("cannot write ") + path + ": " + IMG_GetError();
    SDL_FreeSurface(s);
    return ok;
}

bool load(const std::string& path, std::vector<uint32_t>* argb, int* width, int* height,
          std::string* error) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) {
        if (error) *error = std::string("cannot read ") + path + ": " + IMG_GetError();
        return false;
    }
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    if (!s) {
        if (error) *error = SDL_GetError();
        return false;
    }
    *width = s->w;
    *height = s->h;
    argb->resize(static_cast<size_t>(s->w) * s->h);
    SDL_LockSurface(s);
    for (int y = 0; y < s->h; ++y)
        std::memcpy(argb->data() + static_cast<size_t>(y) * s->w,
                    static_cast<const uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch,
                    sizeof(uint32_t) * s->w);
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
    return true;
}

}  // namespace platform::image
