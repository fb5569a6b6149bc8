// Pictures through stb_image (Debian's libstb-dev): its PNG decoder gives the same pixels as
// libpng; its JPEG decoder rounds its colour conversion and upsampling differently from
// libjpeg's, by a few levels.
#include "platform/web/Picture.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <vector>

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
    // The page's files are in memory: one read of the whole file, into a buffer of its size.
    struct stat info {};
    if (fstat(fileno(f), &info) == 0 && info.st_size > 0) bytes->resize(static_cast<size_t>(info.st_size));
    size_t got = bytes->empty() ? 0 : std::fread(bytes->data(), 1, bytes->size(), f);
    bytes->resize(got);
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

bool decodePicture(const std::string& path, Picture* picture, std::string* error, bool powerOfTwo, int limit) {
    std::vector<unsigned char> bytes;
    if (!readFile(path, &bytes, error)) return false;
    int w = 0, h = 0, channels = 0;
    if (limit > 0 && stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels) &&
        (gfx::powerOfTwoAtLeast(w) > limit || gfx::powerOfTwoAtLeast(h) > limit)) {
        *error = "the picture is " + std::to_string(w) + " x " + std::to_string(h) + " pixels; its texture would be " +
                 std::to_string(gfx::powerOfTwoAtLeast(w)) + " x " + std::to_string(gfx::powerOfTwoAtLeast(h)) +
                 ", larger than the renderer's limit of " + std::to_string(limit) + " x " + std::to_string(limit);
        return false;
    }
    stbi_uc* rgba = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels, 4);
    if (!rgba) {
        const char* reason = stbi_failure_reason();
        const bool truncated = reason && (std::strstr(reason, "corrupt") || std::strstr(reason, "outofdata") ||
                                          std::strstr(reason, "bad huffman") || std::strstr(reason, "expected marker"));
        *error = (truncated ? std::string("the picture is incomplete: the file ends early") : std::string(reason ? reason : "not a picture"));
        return false;
    }
    std::vector<unsigned char>().swap(bytes);  // the file's bytes are not needed past here
    picture->width = w;
    picture->height = h;
    picture->pitch = powerOfTwo ? gfx::powerOfTwoAtLeast(w) : w;
    picture->rows = powerOfTwo ? gfx::powerOfTwoAtLeast(h) : h;
    // Texels come zeroed (LargeAllocator): the storage's margins stay transparent black.
    picture->argb = gfx::Texels(static_cast<size_t>(picture->pitch) * picture->rows);
    uint32_t alpha = 0xFFu;
    const stbi_uc* p = rgba;
    for (int y = 0; y < h; ++y) {
        uint32_t* out = &picture->argb[static_cast<size_t>(y) * picture->pitch];
        for (int x = 0; x < w; ++x, p += 4) {
            out[x] = (uint32_t{p[3]} << 24) | (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
            alpha &= p[3];
        }
    }
    picture->opaque = alpha == 0xFFu;
    stbi_image_free(rgba);
    return true;
}

}  // namespace platform::web
