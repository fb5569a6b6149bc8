// Inside platform/win32/ only: picture decoding through WIC, shared by image loading and the
// device's textures.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform::win32 {

// Any picture WIC decodes (PNG, JPEG, ...) as straight-alpha ARGB words, top row first.
// False, with the file and the reason in error, when it cannot be read.
bool decodeImage(const std::string& path, std::vector<uint32_t>* argb, int* width, int* height,
                 std::string* error);

}  // namespace platform::win32
