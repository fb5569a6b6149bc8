// Sheets and icons. The lane tiles are pixel art (the game draws them 2.7 times enlarged with
// nearest sampling); the effects are soft, glowing shapes. Animated sheets are periodic in
// their frame index where the game loops them.
#include "tools/assetgen/Sheets.h"

#include <cmath>

#include "game/Assets.h"

namespace assetgen {

namespace {

constexpr float kPi = 3.14159265f;

uint32_t pack(const Rgba& c) {
    auto ch = [](float v) { return static_cast<uint32_t>(std::lround(clamp01(v) * 255)); };
    return (ch(c.a) << 24) | (ch(c.r) << 16) | (ch(c.g) << 8) | ch(c.b);
}

std::vector<V2> starPoints(float cx, float cy, float ro, float ri, int points, float turn) {
    std::vector<V2> v;
    for (int i = 0; i < points * 2; ++i) {
        const float r = i % 2 ? ri : ro, a = -kPi / 2 + turn + i * kPi / points;
        v.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return v;
}

// A four-pointed twinkle with a glow around it.
void twinkle(Canvas& c, float x, float y, float size, const Rgba& colour, float alpha) {
    if (alpha <= 0.01f || size <= 0.2f) return;
    c.glow(circle(x, y, size * 0.25f), withAlpha(colour, 0.5f * alpha), size * 0.9f);
    c.fill(polygon(starPoints(x, y, size, size * 0.22f, 4, 0)), withAlpha(lighter(colour, 0.5f), alpha));
    c.fill(circle(x, y, size * 0.16f), withAlpha(hex(0xFFFFFF), alpha));
}

}  // namespace

Picture defaultSheet() {
    // 512 x 2048: an opaque white cell at (80, 0, 16, 16) that plain nodes show tinted, and at
    // cell 52 (320, 16) a white plus sign (a cross when turned by 45 degrees), ten pixels
    // across: the game enlarges it 16 times as it appears and 8 times once it settles, 80 px.
    Picture p{512, 2048, std::vector<uint32_t>(512u * 2048u, 0u)};
    for (int y = 0; y < 16; ++y)
        for (int x = 80; x < 96; ++x) p.argb[static_cast<size_t>(y) * 512 + x] = 0xFFFFFFFFu;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const bool bar = (x >= 7 && x <= 8 && y >= 3 && y <= 12) || (y >= 7 && y <= 8 && x >= 3 && x <= 12);
            if (bar) p.argb[static_cast<size_t>(16 + y) * 512 + 320 + x] = 0xFFFFFFFFu;
        }
    return p;
}

Picture laneTiles() {
    // 64 x 64: cell 0 a brick path whose pattern repeats every 8 pixels across, so it tiles
    // sideways; cells 1-3 grass, cobbles and a flower bed for later use.
    Picture p{64, 64, std::vector<uint32_t>(64u * 64u, 0u)};
    auto put = [&](int cell, int x, int y, const Rgba& c) {
        p.argb[static_cast<size_t>((cell / 4) * 16 + y) * 64 + (cell % 4) * 16 + x] = pack(c);
    };
    const Rgba mortar = hex(0x7a4a3a), top = hex(0xF2D6A2), topEdge = hex(0xC99A62);
    const Rgba bricks[2] = {hex(0xD07A4E), hex(0xC06A48)};
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            Rgba c;
            if (y < 2) c = y == 0 ? top : topEdge;  // kerb stones along the top
            else {
                const int row = (y - 2) / 5, inRow = (y - 2) % 5;
                const int shifted = x + (row % 2) * 4;
                const int brick = (shifted / 8) % 2;
                if (inRow == 4 || shifted % 8 == 0) c = mortar;
                else {
                    c = bricks[(brick + row) % 2];
                    if (inRow == 0) c = lighter(c, 0.18f);  // lit top edge of each brick
                    if (shifted % 8 == 7) c = darker(c, 0.15f);
                }
            }
            put(0, x, y, c);
            // Grass.
            const bool blade = ((x * 5 + y * 3) % 7 == 0) && y > 3;
            put(1, x, y, y < 3 ? hex(0x8AD05A) : (blade ? hex(0x5AA04A) : hex(0x6ABA4E)));
            // Cobbles: a grid of rounded stones.
            const int cx = x % 8, cy = y % 8;
            const bool edge = cx == 0 || cy == 0;
            put(2, x, y, edge ? hex(0x6a6a7a) : (cx + cy < 5 ? hex(0xB8B8C8) : hex(0x9A9AAA)));
            // Flower bed: soil with dots of yellow.
            const bool flower = ((x + 3 * (y / 4)) % 6 == 1) && (y % 4 == 1);
            put(3, x, y, flower ? hex(0xF7D84A) : (y < 2 ? hex(0x6ABA4E) : hex(0x7a5034)));
        }
    return p;
}

Canvas heart() {
    // 24 x 24, red with a dark outline; tinted black it stays a heart by its silhouette.
    Canvas c(24, 24);
    const Shape h = unite(unite(circle(8.2f, 9, 5.4f), circle(15.8f, 9, 5.4f)),
                          polygon({{3.1f, 10.8f}, {20.9f, 10.8f}, {12, 20.6f}}));
    Style s;
    s.fill = hex(0xF0404E);
    s.outline = hex(0x3a1420);
    s.outlineWidth = 1.4f;
    s.shadowShift = 2.5f;
    s.shadowAmount = 0.5f;
    c.part(h, s);
    c.fill(ellipse(7.5f, 7.8f, 2.2f, 1.5f, -30), hex(0xFFFFFF, 0.85f));
    return c;
}

Canvas slashSheet(bool frontLayer) {
    // Six 240 x 240 cells in a row; frames 1..5 sweep, flare and fade. Cell 0 stays empty.
    Canvas c(240 * 6, 240);
    const float progress[6] = {0, 0.35f, 0.75f, 1, 1, 1};
    const float fade[6] = {0, 1, 1, 0.95f, 0.65f, 0.35f};
    const float thick[6] = {0, 0.7f, 1, 1, 0.75f, 0.45f};
    for (int f = 1; f <= 5; ++f) {
        const float cx = 240.0f * f + 120, cy = 120;
        const float radius = frontLayer ? 92 : 100, width = (frontLayer ? 26 : 34) * thick[f];
        const float a0 = -1.9f, a1 = a0 + (frontLayer ? 3.8f : 3.5f) * progress[f];
        std::vector<V2> pts;
        constexpr int kSteps = 40;
        for (int i = 0; i <= kSteps; ++i) {
            const float a = a0 + (a1 - a0) * i / kSteps;
            pts.push_back({cx + radius * std::cos(a), cy + radius * std::sin(a)});
        }
        for (int i = kSteps; i >= 0; --i) {
            // The blade is thickest two thirds along the sweep and thin at both ends.
            const float t = static_cast<float>(i) / kSteps;
            const float w = width * std::sin(kPi * std::pow(t, 0.7f));
            const float a = a0 + (a1 - a0) * t;
            pts.push_back({cx + (radius - w) * std::cos(a), cy + (radius - w) * std::sin(a)});
        }
        const Shape blade = polygon(pts);
        const Rgba edge = frontLayer ? hex(0xFFE27A) : hex(0x7AD8FF);
        c.glow(blade, withAlpha(edge, 0.55f * fade[f]), 14);
        c.fill(blade, withAlpha(lighter(edge, 0.45f), 0.9f * fade[f]));
        c.fill(grow(blade, -width * 0.22f), withAlpha(hex(0xFFFFFF), fade[f]));
        if (frontLayer) {
            // Sparks thrown off the tip.
            const float a = a1;
            for (int k = 0; k < 3; ++k) {
                const float r = radius + 10 + k * 9 + f * 3;
                twinkle(c, cx + r * std::cos(a - 0.15f * k), cy + r * std::sin(a - 0.15f * k), 11 - k * 2.5f, edge, fade[f]);
            }
        }
    }
    return c;
}

Canvas emotionSheet() {
    // 256 x 256 in 32 x 32 cells (8 to a row): cells 30, 31, 32 hold the anger mark pulsing.
    // The game shows a cell at its own size, one texel to a pixel, beside art drawn smooth:
    // so the mark is drawn smooth too, four red corners bent towards the middle, outlined
    // dark, about 26 to 30 pixels across, the size of a ribbon on a girl's head.
    Canvas c(256, 256);
    const float reach[3] = {12.0f, 13.0f, 14.0f};  // from the middle to a corner's ends
    const Rgba reds[3] = {hex(0xE8303A), hex(0xF04048), hex(0xFF5A5A)};
    const Rgba ink = hex(0x4a1018);
    for (int i = 0; i < romp::assets::kAngerFrames; ++i) {
        const int cell = romp::assets::kAngerFirstCell + i;
        const float cx = static_cast<float>((cell % 8) * 32 + 16), cy = static_cast<float>((cell / 8) * 32 + 16);
        const float far = reach[i], near = 5.0f;
        Shape mark;
        bool first = true;
        for (float sx : {-1.0f, 1.0f})
            for (float sy : {-1.0f, 1.0f}) {
                // A corner: out along one axis, bent round near the middle, out along the
                // other; thick at the bend, thin at the ends; a gap on each axis between two.
                const V2 a{cx + sx * near, cy + sy * far}, b{cx + sx * far, cy + sy * near};
                const V2 bend{cx + sx * near * 0.35f, cy + sy * near * 0.35f};
                const V2 mid{0.25f * a.x + 0.5f * bend.x + 0.25f * b.x, 0.25f * a.y + 0.5f * bend.y + 0.25f * b.y};
                const Shape corner =
                    unite(curve(a, {(a.x + bend.x) / 2, (a.y + bend.y) / 2}, mid, 0.9f, 2.1f),
                          curve(mid, {(bend.x + b.x) / 2, (bend.y + b.y) / 2}, b, 2.1f, 0.9f));
                mark = first ? corner : unite(mark, corner);
                first = false;
            }
        c.fill(grow(mark, 1.0f), ink);
        c.fill(mark, reds[i]);
        c.fill(grow(mark, -1.0f), withAlpha(lighter(reds[i], 0.3f), 0.7f));
    }
    return c;
}

Canvas sparkleSheet() {
    // 1200 x 960: 20 frames of 240 x 240, five to a row. Everything moves with whole periods over
    // the 20 frames (the four-fold star ring turns a quarter), so frame 19 runs into frame 0.
    Canvas c(1200, 960);
    Rng rng(20240611);
    struct Glint {
        float x, y, size, phase;
    };
    std::vector<Glint> glints;
    for (int i = 0; i < 26; ++i) {
        const float a = rng.range(0, 2 * kPi), r = rng.range(20, 105);
        glints.push_back({r * std::cos(a), r * std::sin(a), rng.range(3, 8), rng.uniform()});
    }
    const Rgba gold = hex(0xFFD84A), pink = hex(0xFF8AC8), white = hex(0xFFFFFF);
    for (int f = 0; f < romp::assets::kSparkleFrames; ++f) {
        const float t = static_cast<float>(f) / romp::assets::kSparkleFrames;
        const float cx = (f % 5) * 240 + 120.0f, cy = (f / 5) * 240 + 120.0f;
        c.glow(circle(cx, cy, 14 + 4 * std::sin(2 * kPi * t * 2)), hex(0xFFFBE0, 0.5f), 40);
        const float turn = t * kPi / 2;
        for (int k = 0; k < 4; ++k) {
            const float a = turn + k * kPi / 2, r = 72 + 8 * std::sin(2 * kPi * 2 * t);
            const float size = 20 + 6 * std::sin(2 * kPi * 2 * t);
            const float x = cx + r * std::cos(a), y = cy + r * std::sin(a);
            c.glow(circle(x, y, 5), withAlpha(gold, 0.5f), 18);
            c.fill(polygon(starPoints(x, y, size, size * 0.45f, 5, a)), hex(0xFFE27A));
            c.fill(polygon(starPoints(x, y, size * 0.55f, size * 0.25f, 5, a)), hex(0xFFFBE0));
            const float a2 = a + kPi / 4, r2 = 48 - 6 * std::sin(2 * kPi * 2 * t);
            twinkle(c, cx + r2 * std::cos(a2), cy + r2 * std::sin(a2), 12 + 4 * std::cos(2 * kPi * 2 * t), pink, 1);
        }
        for (const Glint& g : glints) {
            const float tw = 0.5f + 0.5f * std::sin(2 * kPi * (t * 3 + g.phase));
            twinkle(c, cx + g.x, cy + g.y, g.size * (0.4f + 0.8f * tw), g.phase < 0.5f ? white : gold, tw);
        }
    }
    return c;
}

}  // namespace assetgen
