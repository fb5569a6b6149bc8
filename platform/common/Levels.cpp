// Box-filtered texture levels.
#include "platform/common/Levels.h"

#include <algorithm>
#include <cstddef>

namespace platform::gfx {

std::vector<uint32_t> halve(const uint32_t* src, int w, int h, int* outW, int* outH) {
    const int nw = std::max(1, w / 2), nh = std::max(1, h / 2);
    std::vector<uint32_t> dst(static_cast<size_t>(nw) * nh);
    for (int y = 0; y < nh; ++y) {
        for (int x = 0; x < nw; ++x) {
            unsigned a = 0, r = 0, g = 0, b = 0, n = 0;
            for (int dy = 0; dy < 2; ++dy) {
                for (int dx = 0; dx < 2; ++dx) {
                    const int sx = std::min(w - 1, x * 2 + dx), sy = std::min(h - 1, y * 2 + dy);
                    const uint32_t p = src[static_cast<size_t>(sy) * w + sx];
                    const unsigned pa = p >> 24;
                    a += pa;
                    r += ((p >> 16) & 0xFF) * pa;
                    g += ((p >> 8) & 0xFF) * pa;
                    b += (p & 0xFF) * pa;
                    ++n;
                }
            }
            uint32_t out = 0;
            if (a > 0) out = ((a / n) << 24) | ((r / a) << 16) | ((g / a) << 8) | (b / a);
            dst[static_cast<size_t>(y) * nw + x] = out;
        }
    }
    *outW = nw;
    *outH = nh;
    return dst;
}

}  // namespace platform::gfx
