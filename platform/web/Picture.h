// Inside platform/web only: a picture file decoded into ARGB pixels, shared by the texture
// loader and image::load: with stb_image, or taken as the page had the browser decode it.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Gfx.h"

namespace platform::web {

struct Picture {
    int width = 0, height = 0;
    // Top row first, rows pitch pixels apart: the picture's width, or for a texture's storage
    // the next power of two, with zeros right of each row and below the last.
    int pitch = 0, rows = 0;
    gfx::Texels argb;
    bool opaque = true;  // every pixel's alpha is 255
    std::string warning;
};

// PNG or JPEG, decoded straight into the storage a texture keeps when powerOfTwo is set (no
// copy of the pixels on the way). False, with the reason in error (without the path, which
// the caller names): the system's reason for a file that cannot be read, "is a folder",
// "empty file", "the picture is incomplete: ..." for a file that ends early, else the
// decoder's own words. limit, when above 0, refuses a storage side larger than it before any
// pixel is decoded ("the picture is W x H pixels; its texture would be ...").
//
// A picture decoded ahead, at build time, by this very function (tools/web/picturegen.cpp) is
// taken from the file path + ".texels" beside it instead, when that file was made from these
// very bytes for the same storage: the title's pictures, which the first frame would otherwise
// wait for stb_image to decode. A file of texels that does not fit is passed over.
//
// Else a picture the page had the browser's own decoder decode (index.html, once the title's
// data is in) is taken from the page, when it decoded these very bytes: its JPEG pixels are
// libjpeg-turbo's, as on Linux, where stb_image's are a few levels off.
bool decodePicture(const std::string& path, Picture* picture, std::string* error, bool powerOfTwo = false,
                   int limit = 0);

// The file of texels decodePicture takes for a picture decoded from source (the picture
// file's bytes) with powerOfTwo as given: what the tool writes.
std::string encodeDecodedPicture(const Picture& picture, const std::string& source, bool powerOfTwo);

}  // namespace platform::web
