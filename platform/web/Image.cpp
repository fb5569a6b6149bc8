// Picture files in the page: PNG and JPEG encoded in memory with stb_image_write, then written
// whole through files::replaceFile; reading through stb_image.
#include "platform/Image.h"

#include <algorithm>

#include "platform/Files.h"
#include "platform/web/Picture.h"

#define STBI_WRITE_NO_STDIO
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace platform::image {
namespace {

// The encoder calls this repeatedly for one picture, with context being the caller's string, so
// each piece goes on the end.
void append(void* context, void* data, int size) {
    auto* out = static_cast<std::string*>(context);
    out->append(static_cast<const char*>(data), static_cast<size_t>(size));
}

// Expects width * height pixels with no padding between rows. Shifting makes the result
// independent of the machine's byte order: 0x80112233 becomes the bytes 11 22 33 80. Callers run
// refuseSize first, because a negative size cast to size_t would turn huge.
std::vector<unsigned char> toRgba(const uint32_t* argb, int width, int height) {
    std::vector<unsigned char> rgba(static_cast<size_t>(width) * height * 4);
    for (size_t i = 0; i < static_cast<size_t>(width) * height; ++i) {
        const uint32_t p = argb[i];
        rgba[4 * i] = static_cast<unsigned char>(p >> 16);
        rgba[4 * i + 1] = static_cast<unsigned char>(p >> 8);
        rgba[4 * i + 2] = static_cast<unsigned char>(p);
        rgba[4 * i + 3] = static_cast<unsigned char>(p >> 24);
    }
    return rgba;
}

// True means the size was refused and the caller must stop; error may be null.
bool refuseSize(const std::string& path, int width, int height, std::string* error) {
    if (width > 0 && height > 0) return false;
    if (error) *error = "cannot write " + path + ": a picture of " + std::to_string(width) + " x " + std::to_string(height) + " pixels";
    return true;
}

}  // namespace

bool savePng(const std::string& path, const uint32_t* argb, int width, int height, std::string* error) {
    if (refuseSize(path, width, height, error)) return false;
    const std::vector<unsigned char> rgba = toRgba(argb, width, height);
    std::string bytes;
    // The last argument is the row stride in bytes, four per pixel. Encoding finishes before the
    // file is touched, so a failure here leaves an existing file as it was.
    if (!stbi_write_png_to_func(append, &bytes, width, height, 4, rgba.data(), width * 4)) {
        if (error) *error = "cannot write " + path + ": the picture could not be encoded";
        return false;
    }
    return files::replaceFile(path, bytes, error);
}

// The same PNG at zlib's fastest level (screenshots written while the game runs on).
bool savePngFast(const std::string& path, const uint32_t* argb, int width, int height, std::string* error) {
    // The level is a global of stb_image_write, so it is put back for later savePng calls, whether
    // this one succeeds or not.
    const int kept = stbi_write_png_compression_level;
    stbi_write_png_compression_level = 1;
    const bool saved = savePng(path, argb, width, height, error);
    stbi_write_png_compression_level = kept;
    return saved;
}

bool saveJpeg(const std::string& path, const uint32_t* argb, int width, int height, int quality, std::string* error) {
    if (refuseSize(path, width, height, error)) return false;
    const std::vector<unsigned char> rgba = toRgba(argb, width, height);
    std::string bytes;
    // The clamp turns 0 into 1 and 250 into 100; stb itself would take 0 as its default of 90.
    // JPEG drops the alpha byte.
    if (!stbi_write_jpg_to_func(append, &bytes, width, height, 4, rgba.data(), std::clamp(quality, 1, 100))) {
        if (error) *error = "cannot write " + path + ": the picture could not be encoded";
        return false;
    }
    return files::replaceFile(path, bytes, error);
}

// On failure argb, width and height keep their old values. Those three must not be null; error may
// be.
bool load(const std::string& path, std::vector<uint32_t>* argb, int* width, int* height, std::string* error) {
    web::Picture picture;
    std::string reason;
    if (!web::decodePicture(path, &picture, &reason)) {
        if (error) *error = "cannot read " + path + ": " + reason;
        return false;
    }
    argb->assign(picture.argb.begin(), picture.argb.end());
    *width = picture.width;
    *height = picture.height;
    return true;
}

}  // namespace platform::image
