// Writing pictures: screenshots and the generated assets. Pixels are 0xAARRGGBB words,
// top row first.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform::image {

bool savePng(const std::string& path, const uint32_t* argb, int width, int height,
             std::string* error);
// The same pixels, encoded for speed rather than size (screenshots): several times quicker
// to write, a fifth or so larger. Safe on any thread. A backend may make it savePng.
bool savePngFast(const std::string& path, const uint32_t* argb, int width, int height,
                 std::string* error);
// Alpha is dropped; quality 0..100.
bool saveJpeg(const std::string& path, const uint32_t* argb, int width, int height, int quality,
              std::string* error);

// Reads a PNG or JPEG into ARGB pixels (tests and tools).
bool load(const std::string& path, std::vector<uint32_t>* argb, int* width, int* height,
          std::string* error);

}  // namespace platform::image
