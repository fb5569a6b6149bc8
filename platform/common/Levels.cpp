// Box-filtered texture levels.
#include "platform/common/Levels.h"

#include <algorithm>
#include <cstddef>

namespace platform::gfx {

std::vector<uint32_t> halve(const uint32_t* src, int w, int h, int* outW, int* outH) {
    const int nw = std::max(1, w / 2), nh = std::max(1, h / 2);
    std::vector<uint32_t> dst(static_cast<size_t>(nw) * nh);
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
            // Where every texel that counts has one colour (a glyph's white, a flat fill), the
            // weighted mean is that colour exactly: each sum is the colour times a.
            uint32_t colour = 0;
            bool one = true, seen = false;
            for (uint32_t q : p) {
                if ((q >> 24) == 0) continue;
                if (!seen) colour = q & 0x00FFFFFFu, seen = true;
                else one = one && (q & 0x00FFFFFFu) == colour;
            }
            if (one) {
                out[x] = ((a / 4) << 24) | colour;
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
    *outW = nw;
    *outH = nh;
    return dst;
}

}  // namespace platform::gfx
