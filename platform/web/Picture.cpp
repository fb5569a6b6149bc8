// Pictures through stb_image (Debian's libstb-dev): its PNG decoder gives the same pixels as
// libpng; its JPEG decoder rounds its colour conversion and upsampling differently from
// libjpeg's, by a few levels.
#include "platform/web/Picture.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

namespace platform::web {

namespace {

bool readFile(const std::string& path, std::vector<unsigned char>* bytes, std::string* error) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        *error = "is a folder";
        return false;
    }
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        *error = std::strerror(errno);
        return false;
    }
    unsigned char chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes->insert(bytes->end(), chunk, chunk + n);
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) {
        *error = "the file cannot be read";
        return false;
    }
    if (bytes->empty()) {
        *error = "empty file";
        return false;
    }
    return true;
}

}  // namespace

bool decodePicture(const std::string& path, Picture* picture, std::string* error) {
    std::vector<unsigned char> bytes;
    if (!readFile(path, &bytes, error)) return false;
    int w = 0, h = 0, channels = 0;
    stbi_uc* rgba = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels, 4);
    if (!rgba) {
        const char* reason = stbi_failure_reason();
        const bool truncated = reason && (std::strstr(reason, "corrupt") || std::strstr(reason, "outofdata") ||
                                          std::strstr(reason, "bad huffman") || std::strstr(reason, "expected marker"));
        *error = (truncated ? std::string("the picture is incomplete: the file ends early") : std::string(reason ? reason : "not a picture"));
        return false;
    }
    picture->width = w;
    picture->height = h;
    picture->argb.resize(static_cast<size_t>(w) * h);
    const stbi_uc* p = rgba;
    for (uint32_t& out : picture->argb) {
        out = (uint32_t{p[3]} << 24) | (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
        p += 4;
    }
    stbi_image_free(rgba);
    return true;
}

}  // namespace platform::web
