// Inside platform/sdl only: reading a picture file into an SDL surface with a reason that
// says what is wrong with the file, shared by the texture loader and image::load; and the
// picture library those are made with.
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

// SDL2_image, which the process loads at run time rather than links (see Image.cpp).
inline constexpr char kPictureLibrary[] = "libSDL2_image-2.0.so.0";

// Loads the library named and looks up the calls the picture code makes, on the calling
// thread; false with error naming the library and saying why when either fails. Only for
// trying a library: the process's own is loaded once, on first use, by whichever thread needs
// it first.
bool loadPictureLibrary(const char* library, std::string* error);

// True when the bytes start like a PNG or JPEG whose structure stops before its end marker.
bool endsEarly(const unsigned char* bytes, size_t size);

}  // namespace platform::image::detail
