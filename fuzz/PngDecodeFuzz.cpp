// libFuzzer target for the PNG reader: any bytes decode or fail without reading outside
// them, and a file the quick path (libdeflate) takes gives the very surface libpng gives.
// Half the inputs have every chunk's CRC put right first, so that the mutations reach the
// chunks' contents and the pixels instead of stopping at a checksum. Headers that claim more
// than 2^22 pixels are passed over: up to the reader's own limit (2^28) they are legal, and
// surfaces of gigabytes would only make the fuzzer run out of memory (PngDecode.* covers the
// limit).
#include <SDL.h>
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/sdl/PictureFile.h"

namespace detail = platform::image::detail;

namespace {

void fixCrcs(std::vector<unsigned char>& b) {
    for (size_t at = 8; at + 12 <= b.size();) {
        const size_t length = size_t{b[at]} << 24 | size_t{b[at + 1]} << 16 | size_t{b[at + 2]} << 8 | b[at + 3];
        if (length > b.size() - at - 12) return;
        const uLong crc = crc32(crc32(0, nullptr, 0), b.data() + at + 4, static_cast<uInt>(length + 4));
        for (int i = 0; i < 4; ++i) b[at + 8 + length + i] = static_cast<unsigned char>(crc >> (24 - 8 * i));
        at += 12 + length;
    }
}

bool sameSurface(const SDL_Surface* a, const SDL_Surface* b) {
    if (a->format->format != b->format->format || a->w != b->w || a->h != b->h || a->pitch != b->pitch) return false;
    const size_t rowBytes = (static_cast<size_t>(a->w) * a->format->BitsPerPixel + 7) / 8;
    for (int y = 0; y < a->h; ++y)
        if (std::memcmp(static_cast<const char*>(a->pixels) + static_cast<size_t>(y) * a->pitch,
                        static_cast<const char*>(b->pixels) + static_cast<size_t>(y) * b->pitch, rowBytes) != 0)
            return false;
    Uint32 keyA = 0, keyB = 0;
    if (SDL_GetColorKey(const_cast<SDL_Surface*>(a), &keyA) != SDL_GetColorKey(const_cast<SDL_Surface*>(b), &keyB) ||
        keyA != keyB)
        return false;
    const SDL_Palette* p = a->format->palette;
    const SDL_Palette* q = b->format->palette;
    if (!p || !q) return !p && !q;
    return p->ncolors == q->ncolors && std::memcmp(p->colors, q->colors, sizeof(SDL_Color) * p->ncolors) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    std::vector<unsigned char> bytes(data + 1, data + size);
    if (data[0] % 2 == 0) fixCrcs(bytes);
    if (bytes.size() >= 24) {
        const auto side = [&](size_t at) {
            return uint64_t{bytes[at]} << 24 | uint64_t{bytes[at + 1]} << 16 | uint64_t{bytes[at + 2]} << 8 | bytes[at + 3];
        };
        if (side(16) * side(20) > (uint64_t{1} << 22)) return 0;
    }
    std::string error;
    SDL_Surface* decoded = detail::decodePng(bytes.data(), bytes.size(), &error);
    if (!decoded && error.empty()) __builtin_trap();  // a failure always says why
    if (decoded && detail::decodesPngQuickly(bytes.data(), bytes.size())) {
        std::string libpngError;
        SDL_Surface* reference = detail::decodePngWithLibpng(bytes.data(), bytes.size(), &libpngError);
        if (!reference || !sameSurface(decoded, reference)) __builtin_trap();
        SDL_FreeSurface(reference);
    }
    SDL_FreeSurface(decoded);
    return 0;
}
