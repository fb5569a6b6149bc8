// Box-filtered texture levels.
#include "platform/common/Levels.h"

#include <algorithm>
#include <cstddef>

namespace platform::gfx {

namespace {

// The level of a picture whose texels that show all have one colour (a glyph's white, a flat
// fill): every block is its alpha sum / 4 in that colour, or 0 where nothing shows, with no
// weighted mean to work out. Both sides at least 2, so that each block's four texels lie
// inside the picture. Written branch-free, four blocks at a time, so that the compiler makes
// vector code of it; false (and dst not to be used) when a texel that shows has another colour.
bool halveOneColour(const uint32_t* __restrict src, int w, int h, uint32_t colour, uint32_t* __restrict dst) {
    const int nw = w / 2, nh = h / 2;
    uint32_t differs = 0;
    auto other = [colour](uint32_t q) { return ((q & 0x00FFFFFFu) ^ colour) & (0u - ((q >> 24) != 0)); };
    for (int y = 0; y < nh; ++y) {
        const uint32_t* __restrict row0 = src + static_cast<size_t>(y * 2) * w;
        const uint32_t* __restrict row1 = row0 + w;
        uint32_t* __restrict out = dst + static_cast<size_t>(y) * nw;
        auto block = [&](int x) {
            const uint32_t p0 = row0[2 * x], p1 = row0[2 * x + 1], p2 = row1[2 * x], p3 = row1[2 * x + 1];
            const uint32_t a = (p0 >> 24) + (p1 >> 24) + (p2 >> 24) + (p3 >> 24);
            differs |= other(p0) | other(p1) | other(p2) | other(p3);
            out[x] = a == 0 ? 0u : ((a / 4) << 24) | colour;
        };
        int x = 0;
        for (; x + 4 <= nw; x += 4)
            for (int k = 0; k < 4; ++k) block(x + k);
        for (; x < nw; ++x) block(x);
    }
    return differs == 0;
}

}  // namespace

std::vector<uint32_t> halve(const uint32_t* src, int w, int h, int* outW, int* outH) {
    const int nw = std::max(1, w / 2), nh = std::max(1, h / 2);
    std::vector<uint32_t> dst(static_cast<size_t>(nw) * nh);
    *outW = nw;
    *outH = nh;
    if (w >= 2 && h >= 2) {
        // The colour of the first texel that shows; a picture with none comes out all 0.
        const size_t count = static_cast<size_t>(w) * h;
        size_t first = 0;
        while (first < count && (src[first] >> 24) == 0) ++first;
        const uint32_t colour = first < count ? src[first] & 0x00FFFFFFu : 0u;
        if (halveOneColour(src, w, h, colour, dst.data())) return dst;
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
