// The box filter behind every backend's smaller texture levels: each texel of a level is the
// alpha-weighted mean of a 2 x 2 block (a side of 1 repeats its texels), whatever shortcut a
// picture of one colour takes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "platform/common/Levels.h"

namespace {

// The filter as defined, block by block.
uint32_t weightedMean(const std::vector<uint32_t>& src, int w, int h, int x, int y) {
    const int xs[2] = {std::min(w - 1, 2 * x), std::min(w - 1, 2 * x + 1)};
    const int ys[2] = {std::min(h - 1, 2 * y), std::min(h - 1, 2 * y + 1)};
    unsigned a = 0, r = 0, g = 0, b = 0;
    for (int yy : ys)
        for (int xx : xs) {
            const uint32_t q = src[static_cast<size_t>(yy) * w + xx];
            const unsigned qa = q >> 24;
            a += qa;
            r += ((q >> 16) & 0xFF) * qa;
            g += ((q >> 8) & 0xFF) * qa;
            b += (q & 0xFF) * qa;
        }
    if (a == 0) return 0;
    return ((a / 4) << 24) | ((r / a) << 16) | ((g / a) << 8) | (b / a);
}

TEST(Levels, EveryTexelIsTheAlphaWeightedMeanOfItsBlock) {
    std::mt19937 random(7);
    auto alpha = [&] { return random() % 3 == 0 ? 0u : static_cast<uint32_t>(random() % 256); };
    const struct {
        const char* what;
        int w, h;
        uint32_t (*colour)(std::mt19937&);  // the colour bits of each texel
    } cases[] = {
        {"a glyph: white, transparent white around it", 37, 29, [](std::mt19937&) { return 0xFFFFFFu; }},
        {"one colour, even sides", 16, 8, [](std::mt19937&) { return 0x336699u; }},
        {"many colours", 21, 14, [](std::mt19937& r) { return static_cast<uint32_t>(r() & 0xFFFFFF); }},
        {"two colours", 12, 12, [](std::mt19937& r) { return r() % 2 ? 0xFF0000u : 0x0000FFu; }},
        {"a column", 1, 9, [](std::mt19937&) { return 0xFFFFFFu; }},
        {"a row", 9, 1, [](std::mt19937& r) { return static_cast<uint32_t>(r() & 0xFFFFFF); }},
        {"one texel", 1, 1, [](std::mt19937&) { return 0x123456u; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint32_t> src(static_cast<size_t>(c.w) * c.h);
        for (uint32_t& q : src) q = (alpha() << 24) | c.colour(random);
        int nw = 0, nh = 0;
        const std::vector<uint32_t> level = platform::gfx::halve(src.data(), c.w, c.h, &nw, &nh);
        ASSERT_EQ(nw, std::max(1, c.w / 2));
        ASSERT_EQ(nh, std::max(1, c.h / 2));
        ASSERT_EQ(level.size(), static_cast<size_t>(nw) * nh);
        for (int y = 0; y < nh; ++y)
            for (int x = 0; x < nw; ++x)
                ASSERT_EQ(level[static_cast<size_t>(y) * nw + x], weightedMean(src, c.w, c.h, x, y))
                    << "at " << x << ", " << y;
    }
}

TEST(Levels, AnInvisibleColourDoesNotCount) {
    // Transparent texels of another colour beside white ink: the ink's colour alone shows,
    // and blocks with no ink are 0 whatever colour they hold.
    const std::vector<uint32_t> src = {0x80FFFFFF, 0x00FF0000, 0x00000000, 0x000000FF,
                                       0x00123456, 0x40FFFFFF, 0x00FFFFFF, 0x00FFFFFF};
    int nw = 0, nh = 0;
    const std::vector<uint32_t> level = platform::gfx::halve(src.data(), 4, 2, &nw, &nh);
    EXPECT_EQ(level, (std::vector<uint32_t>{0x30FFFFFF, 0}));
}

}  // namespace
