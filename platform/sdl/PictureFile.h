// Inside platform/sdl only: reading a picture file into an SDL surface with a reason that
// says what is wrong with the file, shared by the texture loader and image::load.
#pragma once

#include <cstddef>
#include <string>

struct SDL_Surface;

namespace platform::image::detail {

// The decoded picture (the caller frees it), or null with the reason in error: the system's
// reason for a file that cannot be read, "is a folder", "empty file", "the picture is
// incomplete" for a PNG or JPEG that ends early, else the decoder's message. A picture that
// decodes although its file ends early (a JPEG does) comes with the same words in warning.
SDL_Surface* loadSurface(const std::string& path, std::string* error, std::string* warning);

// True when the bytes start like a PNG or JPEG whose structure stops before its end marker.
bool endsEarly(const unsigned char* bytes, size_t size);

// A PNG decoded here, as the surface SDL2_image would make of it, or null with its reason.
SDL_Surface* decodePng(const unsigned char* bytes, size_t size, std::string* error);
// True when the PNG is of the kinds decodePng inflates with libdeflate rather than libpng.
bool decodesPngQuickly(const unsigned char* bytes, size_t size);
// decodePng through libpng alone, whatever the kind: what the quick path must agree with.
SDL_Surface* decodePngWithLibpng(const unsigned char* bytes, size_t size, std::string* error);
// Any picture SDL2_image reads, decoded by SDL2_image itself (loaded on first use), or null
// with its reason: the one a library that cannot be loaded gives, else the decoder's.
SDL_Surface* decodeWithPictureLibrary(const unsigned char* bytes, size_t size, std::string* error);

}  // namespace platform::image::detail
