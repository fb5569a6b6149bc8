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

#include <emscripten.h>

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

// The file of texels decoded ahead: a magic word; the picture file's size and FNV-1a hash; the
// picture's width and height; whether it was decoded for a texture's power-of-two storage and
// whether it is opaque; the rows from the top that hold any texel other than 0; then those rows,
// width ARGB words each, little-endian. The rest of the storage is zeros.
constexpr char kTexelsMagic[8] = {'M', 'R', 'T', 'E', 'X', 'E', 'L', '1'};
constexpr size_t kTexelsHeader = 8 + 8 + 8 + 5 * 4;
constexpr int kMostSide = 16384;

uint64_t fnv1a(const unsigned char* bytes, size_t size) {
    uint64_t h = 14695981039346656037ull;
    for (size_t i = 0; i < size; ++i) h = (h ^ bytes[i]) * 1099511628211ull;
    return h;
}

uint64_t le64(const unsigned char* p) {
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = v << 8 | p[i];
    return v;
}

uint32_t le32(const unsigned char* p) { return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24; }

void put(std::string& out, uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// The picture from its file of texels, when there is one made from source for this storage.
bool takeDecodedAhead(const std::string& path, const std::vector<unsigned char>& source, bool powerOfTwo, int limit,
                      Picture* picture) {
    std::vector<unsigned char> t;
    std::string ignored;
    struct stat info {};
    if (::stat((path + ".texels").c_str(), &info) != 0 || !readFile(path + ".texels", &t, &ignored)) return false;
    if (t.size() < kTexelsHeader || std::memcmp(t.data(), kTexelsMagic, sizeof kTexelsMagic) != 0) return false;
    if (le64(&t[8]) != source.size() || le64(&t[16]) != fnv1a(source.data(), source.size())) return false;
    const uint32_t w = le32(&t[24]), h = le32(&t[28]), forPowerOfTwo = le32(&t[32]), opaque = le32(&t[36]);
    const uint32_t inkRows = le32(&t[40]);
    if (forPowerOfTwo != (powerOfTwo ? 1u : 0u) || w == 0 || h == 0 || w > kMostSide || h > kMostSide ||
        inkRows > h || t.size() != kTexelsHeader + size_t{inkRows} * w * 4)
        return false;
    const int pitch = powerOfTwo ? gfx::powerOfTwoAtLeast(static_cast<int>(w)) : static_cast<int>(w);
    const int rows = powerOfTwo ? gfx::powerOfTwoAtLeast(static_cast<int>(h)) : static_cast<int>(h);
    if (limit > 0 && (pitch > limit || rows > limit)) return false;  // the decoder says why
    picture->width = static_cast<int>(w);
    picture->height = static_cast<int>(h);
    picture->pitch = pitch;
    picture->rows = rows;
    picture->opaque = opaque != 0;
    picture->argb = gfx::Texels(static_cast<size_t>(pitch) * rows);  // zeroed
    // ARGB words stored little-endian are the words themselves on the page's little-endian memory.
    for (uint32_t y = 0; y < inkRows; ++y)
        std::memcpy(&picture->argb[static_cast<size_t>(y) * pitch], &t[kTexelsHeader + size_t{y} * w * 4], size_t{w} * 4);
    return true;
}

// The picture the page had the browser decode ahead (index.html), when it decoded these very
// bytes: its width and height, or 0 when there is none. The page keeps it, so that every load
// of the file gives the same pixels.
EM_JS(int, mimosa_decoded_ahead, (const char* path, const unsigned char* bytes, size_t size, int* width, int* height, int* opaque), {
    const ahead = Module.mimosaDecodedAhead && Module.mimosaDecodedAhead[UTF8ToString(path)];
    if (!ahead || ahead.bytes.length !== size) return 0;
    const file = HEAPU8.subarray(bytes, bytes + size);
    for (let i = 0; i < size; ++i)
        if (file[i] !== ahead.bytes[i]) return 0;
    HEAP32[width >> 2] = ahead.width;
    HEAP32[height >> 2] = ahead.height;
    HEAP32[opaque >> 2] = ahead.opaque ? 1 : 0;
    return 1;
});

// Its texels, row by row, pitch words apart.
EM_JS(void, mimosa_copy_decoded_ahead, (const char* path, uint32_t* argb, int pitch), {
    const ahead = Module.mimosaDecodedAhead[UTF8ToString(path)];
    const row = ahead.width * 4;
    for (let y = 0; y < ahead.height; ++y)
        HEAPU8.set(ahead.texels.subarray(y * row, (y + 1) * row), argb + y * pitch * 4);
});

bool takeBrowserDecoded(const std::string& path, const std::vector<unsigned char>& source, bool powerOfTwo, int limit,
                        Picture* picture) {
    // The page names its pictures by their place in the file system; the game, from its folder.
    std::error_code ec;
    const std::string where = std::filesystem::absolute(path, ec).lexically_normal().string();
    int w = 0, h = 0, opaque = 0;
    if (ec || !mimosa_decoded_ahead(where.c_str(), source.data(), source.size(), &w, &h, &opaque)) return false;
    if (w < 1 || h < 1 || w > kMostSide || h > kMostSide) return false;
    const int pitch = powerOfTwo ? gfx::powerOfTwoAtLeast(w) : w;
    const int rows = powerOfTwo ? gfx::powerOfTwoAtLeast(h) : h;
    if (limit > 0 && (pitch > limit || rows > limit)) return false;  // the decoder says why
    picture->width = w;
    picture->height = h;
    picture->pitch = pitch;
    picture->rows = rows;
    picture->opaque = opaque != 0;
    picture->argb = gfx::Texels(static_cast<size_t>(pitch) * rows);  // zeroed
    mimosa_copy_decoded_ahead(where.c_str(), picture->argb.data(), pitch);
    return true;
}

}  // namespace

std::string encodeDecodedPicture(const Picture& picture, const std::string& source, bool powerOfTwo) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(source.data());
    uint32_t inkRows = 0;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            if (picture.argb[static_cast<size_t>(y) * picture.pitch + x]) inkRows = static_cast<uint32_t>(y) + 1;
    std::string out(kTexelsMagic, sizeof kTexelsMagic);
    put(out, source.size(), 8);
    put(out, fnv1a(bytes, source.size()), 8);
    for (uint32_t v : {static_cast<uint32_t>(picture.width), static_cast<uint32_t>(picture.height),
                       powerOfTwo ? 1u : 0u, picture.opaque ? 1u : 0u, inkRows})
        put(out, v, 4);
    for (uint32_t y = 0; y < inkRows; ++y)
        for (int x = 0; x < picture.width; ++x) put(out, picture.argb[static_cast<size_t>(y) * picture.pitch + x], 4);
    return out;
}

bool decodePicture(const std::string& path, Picture* picture, std::string* error, bool powerOfTwo, int limit) {
    std::vector<unsigned char> bytes;
    if (!readFile(path, &bytes, error)) return false;
    if (takeDecodedAhead(path, bytes, powerOfTwo, limit, picture)) return true;
    if (takeBrowserDecoded(path, bytes, powerOfTwo, limit, picture)) return true;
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
