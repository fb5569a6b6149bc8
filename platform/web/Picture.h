// Inside platform/web only: a picture file decoded with stb_image into ARGB pixels, shared by
// the texture loader and image::load.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform::web {

struct Picture {
    int width = 0, height = 0;
    std::vector<uint32_t> argb;  // top row first
    std::string warning;
};

// PNG or JPEG. False, with the reason in error (without the path, which the caller names):
// the system's reason for a file that cannot be read, "is a folder", "empty file", "the
// picture is incomplete: ..." for a file that ends early, else the decoder's own words.
bool decodePicture(const std::string& path, Picture* picture, std::string* error);

}  // namespace platform::web
