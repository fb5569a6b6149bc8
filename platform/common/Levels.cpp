// Box-filtered texture levels.
#include "platform/common/Levels.h"

#include <algorithm>
#include <cstddef>

namespace platform::gfx {

namespace {

// Whether every texel whose alpha is above 0 has one colour, and which (a glyph's white, a
// flat fill). Blocks of such a picture need no weighted mean: each sum is that colour times
// the block's alpha.
bool oneColour(const uint32_t* src, size_t count, uint32_t* colour) {
    size_t i = 0;
    while (i < count && (src[i] >> 24) == 0) ++i;
    if (i == count) {
        *colour = 0;  // nothing shows: every block is 0
        return true;
    }
    const uint32_t c = src[i] & 0x00FFFFFFu;
    // Branch-free over the rest, so that the loop runs whole vectors at a time.
    uint32_t differs = 0;
    for (; i < count; ++i) {
        const uint32_t q = src[i];
        differs |= ((q & 0x00FFFFFFu) ^ c) & (0u - static_cast<uint32_t>((q >> 24) != 0));
    }
    *colour = c;
    return differs == 0;
}

}  // namespace

std::vector<uint32_t> halve(const uint32_t* src, int w, int h, int* outW, int* outH) {
    const int nw = std::max(1, w / 2), nh = std::max(1, h / 2);
    std::vector<uint32_t> dst(static_cast<size_t>(nw) * nh);
    *outW = nw;
    *outH = nh;
    uint32_t colour = 0;
    if (w >= 2 && h >= 2 && oneColour(src, static_cast<size_t>(w) * h, &colour)) {
        // With both sides at least 2 every block's four texels lie inside the picture (a side
        // of 1 repeats its texels, below): each block is its alpha sum / 4 in the one colour,
        // or 0 where nothing shows.
        for (int y = 0; y < nh; ++y) {
            const uint32_t* row0 = src + static_cast<size_t>(y * 2) * w;
            const uint32_t* row1 = row0 + w;
            uint32_t* out = &dst[static_cast<size_t>(y) * nw];
            for (int x = 0; x < nw; ++x) {
                const uint32_t a = (row0[2 * x] >> 24) + (row0[2 * x + 1] >> 24) + (row1[2 * x] >> 24) +
                                   (row1[2 * x + 1] >> 24);
                out[x] = a == 0 ? 0u : ((a / 4) << 24) | colour;
            }
        }
        return dst;
    }
    for (int y = 0; y < nh; ++y) {
        const uint32_t* row0 = src + static_cast<size_t>(std::min(h - 1, y * 2)) * w;
        const uint32_t* row1 = src + static_cast<size_t>(std::min(h - 1, y * 2 + 1)) * w;
        uint32_t* out = &dst[static_cast<size_t>(y) * nw];
        for (int x = 0; x < nw; ++x) {
            const int x0 = std::min(w - 1, x * 2), x1 = std::min(w - 1, x * 2 + 1);
            const uint32_t p[4] = {row0[x0], row0[x1], row1[x0], row1[x1]};
            unsigned a = 0;
            for (uint32_t q : p) a += q >> 24;
            if (a == 0) {
                out[x] = 0;
                continue;
            }
            // Where every texel that counts has one colour, the weighted mean is that colour
            // exactly.
            uint32_t blockColour = 0;
            bool one = true, seen = false;
            for (uint32_t q : p) {
                if ((q >> 24) == 0) continue;
                if (!seen) blockColour = q & 0x00FFFFFFu, seen = true;
                else one = one && (q & 0x00FFFFFFu) == blockColour;
            }
            if (one) {
                out[x] = ((a / 4) << 24) | blockColour;
                continue;
            }
            unsigned r = 0, g = 0, b = 0;
            for (uint32_t q : p) {
                const unsigned qa = q >> 24;
                r += ((q >> 16) & 0xFF) * qa;
                g += ((q >> 8) & 0xFF) * qa;
                b += (q & 0xFF) * qa;
            }
            out[x] = ((a / 4) << 24) | ((r / a) << 16) | ((g / a) << 8) | (b / a);
        }
    }
    return dst;
}

}  // namespace platform::gfx
