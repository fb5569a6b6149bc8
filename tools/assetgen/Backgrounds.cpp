// The three backgrounds, 800 x 600 in pixel units: a cosy bedroom (title), an evening party
// room (result) and a sunny town street with mimosa trees (play). The town keeps its two lane
// bands (screen y about 330-372 and 560-600) on plain pavement so the tiles sit on ground.
#include <cmath>

#include "tools/assetgen/Characters.h"
#include "tools/assetgen/Sheets.h"

namespace assetgen {

namespace {

constexpr float kPi = 3.14159265f;

// Starts from the shared style but replaces its ink outline with a much darker shade of the fill,
// so scenery edges stay tinted. The second argument is the outline's width; small pieces such as
// books pass 1.2 to keep it from swallowing them.
Style soft(const Rgba& fill, float outline = 2.0f) {
    Style s = styled(fill, outline);
    s.outline = darker(fill, 0.75f);
    s.shadowShift = 6;
    s.shadowAmount = 0.35f;
    return s;
}

// The four coordinates bound the glass, and the frame reaches 12 pixels further on every side, so
// callers must leave that room. Sky and scenery go on top of the frame's filled middle, and the
// crossbars come last to cut across them.
void window(Canvas& c, float x0, float y0, float x1, float y1, bool night) {
    c.part(roundRect(x0 - 12, y0 - 12, x1 + 12, y1 + 12, 6), soft(hex(0xF7F0E6)));
    c.gradientRect(x0, y0, x1, y1, night ? hex(0x1e2458) : hex(0x7ac4f7), night ? hex(0x6a4a9a) : hex(0xd8f0ff));
    if (night) {
        // The fixed seed is set anew on each call, so every night window starts from the same
        // sequence and the picture does not change between runs.
        Rng rng(7);
        for (int i = 0; i < 40; ++i) c.fill(circle(rng.range(x0, x1), rng.range(y0, y1 - 20), rng.range(0.6f, 1.8f)), hex(0xFFF6D0, rng.range(0.5f, 1)));
        c.glow(circle(x1 - 45, y0 + 45, 20), hex(0xFFF2B0, 0.4f), 30);
        // The moon is a disc of radius 20 with a disc of radius 17 cut out, moved 9 right and 7
        // up. That shift of about 11.4 carries the cut past the upper right edge, so a crescent is
        // left at the lower left.
        c.fill(subtract(circle(x1 - 45, y0 + 45, 20), circle(x1 - 36, y0 + 38, 17)), hex(0xFFF2B0));
    } else {
        // One cloud hangs from each upper corner of the pane. A cloud reaches 62 pixels right of
        // its anchor, so the second, anchored 70 in from the right edge, ends 8 short of the
        // frame.
        for (auto p : std::vector<V2>{{x0 + 50, y0 + 60}, {x1 - 70, y0 + 110}}) {
            Shape cloud = unite(unite(circle(p.x, p.y, 18), circle(p.x + 22, p.y - 8, 22)), circle(p.x + 46, p.y, 16));
            c.fill(cloud, hex(0xFFFFFF, 0.95f));
        }
        c.fill(roundRect(x0, y1 - 40, x1, y1, 0), hex(0x9ad07a));
    }
    c.fill(roundRect((x0 + x1) / 2 - 4, y0, (x0 + x1) / 2 + 4, y1, 0), hex(0xF7F0E6));
    c.fill(roundRect(x0, (y0 + y1) / 2 - 4, x1, (y0 + y1) / 2 + 4, 0), hex(0xF7F0E6));
}

// x is the straight edge beside the window and dir, which must be 1 or -1, points away from it.
// The far edge is 70 out at the top, 40 at the waist and 60 at the hem.
void curtain(Canvas& c, float x, float top, float bottom, float dir, const Rgba& col) {
    // A drape gathered towards the window's side.
    const Shape s = polygon({{x, top}, {x + dir * 70, top}, {x + dir * 40, (top + bottom) / 2}, {x + dir * 60, bottom}, {x, bottom}});
    c.part(s, soft(col));
    // The folds lean inwards to follow the waist: the third runs from 42 out at the top to 36 at
    // the bottom, passing the middle at about 39, where the drape is 40 wide.
    for (int i = 1; i < 4; ++i) c.fill(capsule({x + dir * i * 14, top + 8}, {x + dir * i * 12, bottom - 10}, 1.5f), withAlpha(darker(col, 0.4f), 0.6f));
    // With dir -1 the far end lies left of x, so min and max put the left edge first for both
    // curtains: x 282 gives 232 to 282.
    c.part(roundRect(std::min(x, x + dir * 50) , (top + bottom) / 2 - 6, std::max(x, x + dir * 50), (top + bottom) / 2 + 6, 5), soft(hex(0xF7D84A)));
}

void plankFloor(Canvas& c, float top, const Rgba& wood) {
    c.gradientRect(0, top, 800, 600, darker(wood, 0.2f), wood);
    // The gap between seams grows with the distance from the wall, so nearer boards look wider.
    // For top 440 the seams fall at 460, 489, about 522 and about 561.
    for (float y = top + 20; y < 600; y += 26 + (y - top) * 0.15f) c.fill(roundRect(0, y, 800, y + 2, 0), withAlpha(darker(wood, 0.5f), 0.6f));
}

// The generator is passed by reference, so these draws move the caller's sequence on: changing n
// also changes whatever the caller draws from it later.
void mimosaPuffs(Canvas& c, Rng& rng, float cx, float cy, float rx, float ry, int n, float size) {
    for (int i = 0; i < n; ++i) {
        // The square root spreads the puffs evenly over the ellipse instead of crowding its
        // centre: a draw of 0.25 gives half the radius, which encloses a quarter of the area.
        const float a = rng.range(0, 2 * kPi), r = std::sqrt(rng.uniform());
        const float x = cx + std::cos(a) * rx * r, y = cy + std::sin(a) * ry * r;
        const Rgba col = mix(hex(0xF7C832), hex(0xFFF07A), rng.uniform());
        c.fill(circle(x, y, size * rng.range(0.7f, 1.2f)), col);
        c.fill(circle(x - size * 0.3f, y - size * 0.3f, size * 0.35f), hex(0xFFFBD0, 0.8f));
    }
}

}  // namespace

Canvas titleRoom() {
    Canvas c(800, 600);
    // One unit is one pixel with the origin at the top left, so the coordinates below are picture
    // positions. Painting runs from back to front, and moving a step changes what covers what.
    c.setTransform(1, 0, 0);
    // Wallpaper: soft pink with cream stripes and little hearts.
    c.gradientRect(0, 0, 800, 440, hex(0xFFE6EE), hex(0xFAD2E0));
    for (float x = 0; x < 800; x += 48) c.fill(roundRect(x, 0, x + 16, 440, 0), hex(0xFFF6F8, 0.55f));
    for (int i = 0; i < 60; ++i) {
        // Seventeen hearts fill a row, and x lands between the 16 pixel stripes. Odd indices drop
        // by 50, and as a row holds an odd number, the zigzag flips on each row: heart 17 starts
        // row two at x 24, y 190.
        const float x = 24.0f + (i % 17) * 48, y = 30.0f + (i / 17) * 110 + (i % 2) * 50;
        c.fill(unite(circle(x - 3, y, 3.5f), unite(circle(x + 3, y, 3.5f), polygon({{x - 6.3f, y + 1}, {x + 6.3f, y + 1}, {x, y + 8}}))), hex(0xF59AB8, 0.5f));
    }
    c.fill(roundRect(0, 425, 800, 440, 0), hex(0xF7F0E6));
    plankFloor(c, 440, hex(0xD89A62));
    window(c, 300, 70, 500, 270, false);
    curtain(c, 282, 50, 300, -1, hex(0xF59AB8));
    curtain(c, 518, 50, 300, 1, hex(0xF59AB8));
    c.part(roundRect(270, 40, 530, 52, 5), soft(hex(0xC8884A)));
    // Bookshelf on the left.
    c.part(roundRect(40, 170, 200, 440, 6), soft(hex(0xB0703E)));
    const uint32_t books[8] = {0xE85A6A, 0x5AA0E8, 0xF7C84A, 0x7AC06A, 0xA07AD8, 0xF08A4A, 0x4AB0B0, 0xE87AB0};
    for (int shelf = 0; shelf < 3; ++shelf) {
        const float y = 190.0f + shelf * 82;
        c.fill(roundRect(52, y, 188, y + 70, 2), hex(0x7a4a2a));
        for (int b = 0; b < 8; ++b) {
            // The remainder gives heights from 48 to 68, always under the 70 of the recess. Book 1
            // on the first shelf has 7 % 5 = 2, so it is 58 tall.
            const float h = 48.0f + ((b * 7 + shelf * 3) % 5) * 5;
            c.part(roundRect(56.0f + b * 16, y + 70 - h, 68.0f + b * 16, y + 70, 2), soft(hex(books[(b + shelf * 3) % 8]), 1.2f));
        }
    }
    // Bed on the right with a quilt and a heart pillow.
    c.part(roundRect(560, 300, 600, 470, 8), soft(hex(0xF7F0E6)));
    c.part(roundRect(570, 360, 800, 470, 14), soft(hex(0xFFFFFF)));
    c.part(roundRect(600, 340, 800, 460, 20), soft(hex(0x9ad0f0)));
    for (int i = 0; i < 5; ++i) c.fill(circle(630.0f + i * 36, 400, 8), hex(0xFFFFFF, 0.6f));
    c.part(ellipse(640, 330, 40, 22), soft(hex(0xFFF6F8)));
    // Rug, plant, lamp, picture frames.
    c.part(ellipse(400, 530, 250, 50), soft(hex(0xB8A0E8)));
    c.fill(ellipse(400, 530, 200, 36), hex(0xD0C0F7, 0.8f));
    c.part(roundRect(222, 380, 272, 440, 8), soft(hex(0xE8E0F0)));
    Rng rng(3);
    c.part(capsule({247, 380}, {247, 300}, 3), soft(hex(0x6a9a4a)));
    c.fill(ellipse(247, 300, 44, 40), hex(0x7ab05a));
    mimosaPuffs(c, rng, 247, 300, 40, 36, 90, 5.5f);
    c.part(roundRect(620, 110, 740, 200, 4), soft(hex(0xF7E0A0)));
    c.fill(roundRect(632, 122, 728, 188, 2), hex(0xA0D8F0));
    c.fill(polygon({{632, 188}, {670, 140}, {700, 170}, {728, 150}, {728, 188}}), hex(0x7ac06a));
    c.part(roundRect(70, 60, 150, 130, 4), soft(hex(0xF7E0A0)));
    c.fill(circle(110, 95, 20), hex(0xF59AB8));
    c.glow(circle(110, 95, 10), hex(0xFFFFFF, 0.5f), 10);
    // A calm, darker band where the pale pink title pulses (the scene's middle, about 140 px
    // tall at the title's largest), so the title never sits on the striped wallpaper.
    c.glow(roundRect(-40, 232, 840, 368, 40), hex(0x3a1f45, 0.35f), 14);
    // Painted last so it dims everything behind it. It overhangs both sides by 40, the same as its
    // corner radius, so the rounded corners fall outside the picture and only straight edges show.
    c.fill(roundRect(-40, 232, 840, 368, 40), hex(0x3a1f45, 0.78f));
    return c;
}

Canvas resultRoom() {
    Canvas c(800, 600);
    c.setTransform(1, 0, 0);
    c.gradientRect(0, 0, 800, 430, hex(0x6a5ab8), hex(0x9a7ad0));
    for (float x = 20; x < 800; x += 60)
        for (float y = 30; y < 420; y += 60) c.fill(polygon({{x, y - 6}, {x + 6, y}, {x, y + 6}, {x - 6, y}}), hex(0xFFFFFF, 0.12f));
    c.fill(roundRect(0, 415, 800, 430, 0), hex(0x4a3a8a));
    // Carpet floor.
    c.gradientRect(0, 430, 800, 600, hex(0xC85A7A), hex(0xE87A9A));
    window(c, 80, 80, 280, 300, true);
    window(c, 520, 80, 720, 300, true);
    // Garland of fairy lights across the wall.
    for (int i = 0; i <= 24; ++i) {
        // The squared sine never goes negative, so the string hangs in three equal swags: y is 40
        // at t = 0, 1/3, 2/3 and 1, and 80 halfway between, as at lamp 4.
        const float t = i / 24.0f, x = t * 800, y = 40 + 40 * std::sin(kPi * t * 3) * std::sin(kPi * t * 3);
        const uint32_t cols[4] = {0xFFE27A, 0xFF8AB0, 0x8AE0FF, 0xB0FF8A};
        c.glow(circle(x, y + 6, 5), hex(cols[i % 4], 0.55f), 16);
        c.fill(circle(x, y + 6, 5), hex(cols[i % 4]));
    }
    // A round table with a cake, flowers and cups.
    c.part(ellipse(400, 470, 170, 40), soft(hex(0xF7F0E6)));
    c.part(roundRect(380, 470, 420, 580, 6), soft(hex(0xC8884A)));
    // The table top follows the leg to hide its upper end, and comes before the cake and cups that
    // stand on it.
    c.part(ellipse(400, 470, 160, 34), soft(hex(0xFFFFFF)));
    c.part(roundRect(350, 400, 450, 460, 10), soft(hex(0xFFE6EE)));
    c.part(roundRect(346, 392, 454, 410, 8), soft(hex(0xF59AB8)));
    for (int i = 0; i < 5; ++i) c.part(circle(362.0f + i * 19, 392, 6), soft(hex(0xE8405A), 1.2f));
    c.part(capsule({400, 392}, {400, 368}, 3), soft(hex(0x8AD0F0), 1.2f));
    c.glow(ellipse(400, 360, 3, 6), hex(0xFFD04A, 0.7f), 8);
    c.part(roundRect(480, 430, 510, 462, 5), soft(hex(0xFFFFFF)));
    c.part(roundRect(290, 430, 320, 462, 5), soft(hex(0xFFFFFF)));
    Rng rng(11);
    c.part(roundRect(600, 330, 650, 420, 10), soft(hex(0x8AD0F0)));
    c.fill(ellipse(625, 300, 50, 40), hex(0x6aa05a));
    mimosaPuffs(c, rng, 625, 300, 46, 36, 110, 5);
    c.part(roundRect(140, 360, 220, 430, 10), soft(hex(0xF7C84A)));
    c.part(roundRect(130, 330, 230, 370, 14), soft(hex(0xF7D86A)));
    // A calm band behind the result's two lines (the count at the middle, the best below it),
    // wide enough for the whole count text, over the window frames and the vase.
    c.glow(roundRect(-40, 246, 840, 408, 36), hex(0x1e1838, 0.35f), 12);
    c.fill(roundRect(-40, 246, 840, 408, 36), hex(0x1e1838, 0.8f));
    return c;
}

Canvas battleTown() {
    Canvas c(800, 600);
    c.setTransform(1, 0, 0);
    c.gradientRect(0, 0, 800, 330, hex(0x6ab8f7), hex(0xd8f2ff));
    c.glow(circle(680, 70, 34), hex(0xFFF6C0, 0.6f), 60);
    c.fill(circle(680, 70, 34), hex(0xFFF2A0));
    // One generator serves the clouds, the blossom and the flowers in turn, so an extra draw
    // anywhere shifts everything random after it. The houses take their variety from the loop
    // index and are not affected.
    Rng rng(42);
    for (int i = 0; i < 5; ++i) {
        const float x = rng.range(40, 620), y = rng.range(40, 140), s = rng.range(0.7f, 1.3f);
        const Shape cloud = unite(unite(circle(x, y, 20 * s), circle(x + 26 * s, y - 10 * s, 26 * s)), unite(circle(x + 54 * s, y, 18 * s), roundRect(x, y, x + 54 * s, y + 18 * s, 9 * s)));
        c.fill(cloud, hex(0xFFFFFF, 0.92f));
    }
    // Far hills, then the row of houses behind the upper lane.
    c.fill(unite(ellipse(150, 290, 260, 90), ellipse(600, 300, 300, 80)), hex(0x9ad08a));
    c.fill(unite(ellipse(350, 310, 280, 60), ellipse(780, 310, 180, 60)), hex(0x7ac06a));
    const uint32_t walls[6] = {0xFFE6C8, 0xFFD0D8, 0xD8ECFF, 0xFFF2B0, 0xE0F7D8, 0xF0D8FF};
    const uint32_t roofs[6] = {0xE8605A, 0x5A8AE0, 0xF0A04A, 0x8A6AD0, 0x4AB08A, 0xE87AA0};
    float x = -20;
    for (int i = 0; x < 820; ++i) {
        // Multiplying by 37 and 53 before the remainder makes neighbours differ without random
        // draws. House 1 is 96 + 37 = 133 wide and 100 + 53 = 153 high.
        const float w = 96 + (i * 37) % 40, h = 100 + (i * 53) % 60, base = 330;
        const Rgba wall = hex(walls[i % 6]), roof = hex(roofs[(i + 2) % 6]);
        c.part(roundRect(x, base - h, x + w, base + 4, 3), soft(wall));
        c.part(polygon({{x - 10, base - h + 4}, {x + w / 2, base - h - 46}, {x + w + 10, base - h + 4}}), soft(roof));
        for (int r = 0; r < 2; ++r)
            for (int k = 0; k < 2; ++k) {
                // The columns sit 18 in from the left wall and 34 back from the right one, so they
                // spread with the house's width.
                const float wx = x + 18 + k * (w - 52), wy = base - h + 22 + r * 42;
                // Leaves out a row that would come too near the ground. A house 100 high passes,
                // with its second row at 294 + 26 = 320 against 326; one under 94 would lose that
                // row.
                if (wy + 26 > base - 4) continue;
                c.part(roundRect(wx, wy, wx + 18, wy + 24, 3), soft(hex(0x8AC8F0), 1.5f));
                c.fill(roundRect(wx + 8, wy, wx + 10, wy + 24, 0), hex(0xFFFFFF, 0.8f));
            }
        c.part(roundRect(x + w / 2 - 10, base - 34, x + w / 2 + 10, base + 2, 8), soft(darker(roof, 0.2f), 1.5f));
        // The 14 pixel gap is less than two roof overhangs of 10, so neighbouring eaves overlap by
        // 6, the later house in front.
        x += w + 14;
    }
    // Mimosa trees between the houses.
    for (float tx : {90.f, 330.f, 560.f, 760.f}) {
        c.part(capsule({tx, 330}, {tx + 4, 250}, 7), soft(hex(0x8a5a3a)));
        c.fill(ellipse(tx, 230, 60, 48), hex(0x7ab05a));
        mimosaPuffs(c, rng, tx, 228, 56, 44, 140, 6);
    }
    // Pavement along the upper lane, a garden plaza, then the lower lane's pavement.
    c.gradientRect(0, 326, 800, 376, hex(0xE8D8C0), hex(0xD8C4A8));
    c.gradientRect(0, 376, 800, 556, hex(0x8AD06A), hex(0x6ABA5A));
    for (int i = 0; i < 120; ++i) {
        // This range keeps whole flowers, at most 3.5 in radius, on the grass and clear of the
        // lower pavement at 552. The fence is painted afterwards and stands in front of them.
        const float fx = rng.range(0, 800), fy = rng.range(390, 545);
        const uint32_t cols[4] = {0xFFFFFF, 0xF7D84A, 0xFF8AB0, 0xB08AF0};
        c.fill(circle(fx, fy, rng.range(2, 3.5f)), hex(cols[i % 4]));
    }
    for (float fx = 0; fx < 800; fx += 40) {
        c.part(roundRect(fx + 4, 380, fx + 10, 410, 2), soft(hex(0xFFFFFF), 1.2f));
    }
    c.part(roundRect(-10, 384, 810, 390, 2), soft(hex(0xFFFFFF), 1.2f));
    // Starts 4 pixels above the grass's lower edge at 556, so no gap can show between them.
    c.gradientRect(0, 552, 800, 600, hex(0xD8C4A8), hex(0xC8B498));
    return c;
}

}  // namespace assetgen
