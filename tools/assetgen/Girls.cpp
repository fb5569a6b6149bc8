// The runner girls: chibi figures in mid-run facing left, each from a row of the look table
// (hair colour and style, eyes, outfit, accessory, expression). Drawn back to front.
#include <cmath>

#include "tools/assetgen/Characters.h"
#include "tools/assetgen/Figure.h"

namespace assetgen {

namespace {

enum Hair { TwinTails, Ponytail, Bob, Long, Buns, SideTail, Short, LongWavy };
enum Outfit { Dress, Sailor, BlouseSkirt, Hoodie, Apron, Yukata };
enum Accessory { None, Bow, Headband, Flower, CatEars, Beret, StarClip, SunHat };

struct Look {
    uint32_t hair;
    Hair style;
    uint32_t eyes;
    Outfit outfit;
    uint32_t main, second;
    Accessory acc;
    uint32_t accColor;
    Expression expr;
    uint32_t skin;
    uint32_t legs, shoes;
};

constexpr uint32_t kSkinA = 0xFFE3D2, kSkinB = 0xFCD6BE, kSkinC = 0xE8B894, kSkinD = 0xC98E6A;

// Twenty-nine distinct girls; number 22 doubles as the title cursor, so she is the brightest.
const Look kLooks[29] = {
    {0xF59AC0, TwinTails, 0x4f86e8, Dress, 0xFFFFFF, 0xF07AA8, Bow, 0xE8457A, Smile, kSkinA, 0xFFFFFF, 0xD04F7A},
    {0xF6D36E, Ponytail, 0x3f9d6a, Sailor, 0x35467a, 0xE24A4A, None, 0, Happy, kSkinB, 0x2c2f4a, 0x6a3b2a},
    {0x7b4a34, Bob, 0xb06a2a, BlouseSkirt, 0xE0A84A, 0xFFF6E6, Beret, 0xC8403C, Smile, kSkinB, 0xFFFFFF, 0x7a3b2a},
    {0x3a3450, Long, 0xd0415a, Yukata, 0x4a6fc8, 0xF5C542, Flower, 0xF7D84A, Calm, kSkinA, 0xFFFFFF, 0xA0422a},
    {0x6aa6f0, Buns, 0x3060c8, Hoodie, 0xFFB84A, 0x4a5a8a, None, 0, Cat, kSkinB, 0xFFE1C8, 0x3a4a8a},
    {0xE4E6F2, Long, 0x8a5ad8, Dress, 0x9a7ad8, 0xFFFFFF, Headband, 0x6a4ab8, Smile, kSkinA, 0xFFFFFF, 0x5a3a9a},
    {0xE25A4E, SideTail, 0x2f8a5a, Apron, 0x3a9a7a, 0xFFFFFF, StarClip, 0xF7D84A, Wink, kSkinB, 0xFFFFFF, 0x8a2f2a},
    {0xF3A04A, Short, 0x2a8ad0, Hoodie, 0x5ac08a, 0xF2EFE6, None, 0, Open, kSkinC, 0xFFFFFF, 0x2a6a4a},
    {0xA97BDA, TwinTails, 0xe0508a, Sailor, 0xFFFFFF, 0x7a4ab8, CatEars, 0, Cat, kSkinA, 0x3a2a4a, 0x3a2a4a},
    {0x7DD8C0, Bob, 0x2a7ac8, Dress, 0xF7E37A, 0xFFFFFF, Flower, 0xFF8AB0, Happy, kSkinB, 0xFFFFFF, 0xC08A2a},
    {0x5a3a2a, Ponytail, 0x5a9a3a, BlouseSkirt, 0x4a7ad0, 0xFFFFFF, Headband, 0xE8457A, Smile, kSkinC, 0x1f2a4a, 0x3a2a2a},
    {0xF7E3A0, LongWavy, 0x3a7ae8, Apron, 0xE86A8A, 0xFFFFFF, Bow, 0xFFFFFF, Smile, kSkinA, 0xFFFFFF, 0xB04A6a},
    {0x2a2a3a, TwinTails, 0xc03a4a, Hoodie, 0x2a2a3a, 0xE84A6a, CatEars, 0, Wink, kSkinA, 0x2a2a3a, 0xE84A6a},
    {0xFFB0A0, Buns, 0xd06a3a, Yukata, 0xF08AA0, 0x7a3a8a, None, 0, Happy, kSkinB, 0xFFFFFF, 0x7a3a3a},
    {0xC9A06A, Short, 0x3a8a8a, Sailor, 0x2a5a9a, 0xF7D84A, Beret, 0x2a5a9a, Open, kSkinD, 0xFFFFFF, 0x2a2a3a},
    {0x8FB8FF, LongWavy, 0x5a4ad8, Dress, 0x4a8ae8, 0xFFFFFF, StarClip, 0xFFE04A, Calm, kSkinA, 0xFFFFFF, 0x3a4ab0},
    {0xD04A7A, Ponytail, 0x4a3a8a, BlouseSkirt, 0x2a2a3a, 0xF0F0F0, Bow, 0x2a2a3a, Smile, kSkinB, 0x2a2a3a, 0xB02a4a},
    {0xF2C14A, TwinTails, 0xd04a3a, Apron, 0x4a9ad8, 0xFFFFFF, Headband, 0x4a9ad8, Open, kSkinB, 0xFFFFFF, 0x2a5a9a},
    {0x9A6A4A, Long, 0x2a6a3a, Hoodie, 0xC04A5A, 0xF7EFE0, SunHat, 0xF7E8B0, Happy, kSkinC, 0xF7EFE0, 0x6a3a2a},
    {0x4a4a7a, SideTail, 0x7ad0f0, Sailor, 0xFFFFFF, 0x3a9a7a, Flower, 0xFFFFFF, Smile, kSkinA, 0x3a3a5a, 0x3a3a5a},
    {0xF0F0F8, Buns, 0xe04a6a, Dress, 0xE84A5A, 0xFFFFFF, CatEars, 0, Cat, kSkinA, 0xFFFFFF, 0xA02a3a},
    {0xB0E05A, Bob, 0x4a7a2a, Yukata, 0x3a6a4a, 0xF7A0B0, Flower, 0xF7D84A, Calm, kSkinB, 0xFFFFFF, 0x3a2a2a},
    {0xFF5E8A, LongWavy, 0x7a4ae8, Apron, 0xFFD84A, 0xFFFFFF, Beret, 0x4ab0f0, Smile, kSkinA, 0xFFFFFF, 0xE04A8A},
    {0x3a2a2a, Short, 0xa03a3a, BlouseSkirt, 0x8a3a5a, 0xF0E0D0, StarClip, 0xF7D84A, Wink, kSkinD, 0x2a2a3a, 0x2a2a3a},
    {0xF7C0E0, LongWavy, 0x4ab0a0, Apron, 0x8AD0F0, 0xFFFFFF, Headband, 0xFF8AB0, Happy, kSkinA, 0xFFFFFF, 0x4a8ab0},
    {0xE06A2A, Ponytail, 0x2a5aa0, Hoodie, 0x3a4a6a, 0xF7A03a, Beret, 0xF7A03a, Open, kSkinB, 0x3a4a6a, 0xF7A03a},
    {0x6a4ab0, Long, 0xf0a03a, Sailor, 0x2a2a3a, 0xF7D84A, StarClip, 0xF7D84A, Calm, kSkinA, 0x2a2a3a, 0x2a2a3a},
    {0x9AD0E0, Buns, 0x3a6ad0, BlouseSkirt, 0xF7F0FF, 0x6a8ad8, SunHat, 0xFFFFFF, Smile, kSkinB, 0xFFFFFF, 0x6a8ad8},
    {0xC0704A, SideTail, 0x3a8a5a, Dress, 0x5ab07a, 0xFFF0C0, Bow, 0xF7D84A, Happy, kSkinC, 0xFFFFFF, 0x3a6a3a},
};

void backHair(Canvas& c, const Look& L, const Style& hs) {
    const Rgba tie = hex(L.accColor ? L.accColor : 0xE8457A);
    switch (L.style) {
        case TwinTails:
            c.part(curve({14, 30}, {36, 40}, {30, 80}, 7.5f, 3.0f), hs);
            c.part(curve({18, 14}, {46, 18}, {42, 64}, 7.5f, 3.0f), hs);
            c.part(circle(18, 15, 4.0f), styled(tie, 1.2f));
            break;
        case Ponytail:
            c.part(curve({22, 10}, {50, 14}, {44, 58}, 9.0f, 2.5f), hs);
            c.part(circle(23, 12, 4.2f), styled(tie, 1.2f));
            break;
        case SideTail:
            c.part(curve({22, 30}, {38, 42}, {30, 80}, 8.0f, 3.0f), hs);
            c.part(circle(22, 30, 4.2f), styled(tie, 1.2f));
            break;
        case Long:
            c.part(intersect(unite(ellipse(2, 32, 29.5f, 27), roundRect(-22, 30, 30, 86, 14)),
                             fringe(78, 6, 0.35f, 0.4f, -40, 40, -10)),
                   hs);
            break;
        case LongWavy: {
            Shape s = unite(ellipse(3, 32, 30, 27), curve({24, 40}, {38, 60}, {30, 86}, 9, 5));
            s = unite(s, curve({-18, 44}, {-22, 62}, {-14, 80}, 8, 4));
            s = unite(s, roundRect(-16, 36, 28, 72, 12));
            c.part(s, hs);
            break;
        }
        case Bob:
            c.part(intersect(ellipse(2, 38, 31, 25), fringe(56, 4, 0.45f, 0, -40, 40, 0)), hs);
            break;
        case Buns:
            c.part(intersect(ellipse(2, 36, 30, 25), fringe(52, 3, 0.5f, 0, -40, 40, 0)), hs);
            break;
        case Short:
            break;
    }
}

void frontHair(Canvas& c, const Look& L, const Style& hs) {
    // Cap over the head, cut into a fringe of pointed strands above the eyes.
    const Shape cap = intersect(ellipse(0.5f, 31, 29.5f, 27.5f), fringe(28, 8, 0.42f, 0.8f + (L.hair % 7) * 0.3f, -40, 40, -10));
    Shape hair = cap;
    // Side locks framing the face; the far one partly hidden behind the cheek.
    hair = unite(hair, curve({-24, 24}, {-29, 40}, {-23, 55}, 5.0f, 1.8f));
    hair = unite(hair, curve({23, 22}, {29, 40}, {25, 54}, 5.5f, 2.0f));
    c.part(hair, hs);
    // Glossy ring.
    c.fill(curve({-17, 17}, {0, 9}, {16, 16}, 1.6f, 1.1f), withAlpha(lighter(hs.fill, 0.75f), 0.7f));
    if (L.style == Short || L.style == Bob) c.part(curve({2, 6}, {8, -2}, {14, 2}, 1.8f, 0.6f), hs);  // a stray tuft
    if (L.style == Buns) {
        c.part(circle(-12, 8, 8.5f), hs);
        c.part(circle(16, 7, 8.5f), hs);
        c.fill(curve({-16, 4}, {-12, 1}, {-8, 4}, 1.0f, 0.8f), withAlpha(lighter(hs.fill, 0.7f), 0.7f));
    }
}

void accessory(Canvas& c, const Look& L) {
    const Rgba a = hex(L.accColor);
    switch (L.acc) {
        case None:
            break;
        case Bow: {
            const Style s = styled(a, 1.3f);
            c.part(polygon({{10, 6}, {2, -1}, {1, 12}}), s);
            c.part(polygon({{10, 6}, {19, -2}, {20, 11}}), s);
            c.part(circle(10.5f, 6, 3.2f), s);
            break;
        }
        case Headband:
            c.part(curve({-23, 22}, {-4, -2}, {22, 16}, 2.4f, 2.4f), styled(a, 1.2f));
            break;
        case Flower:
            // A sprig of mimosa puffs, the game's namesake.
            for (int i = 0; i < 6; ++i) {
                const float ang = i * 1.047f;
                c.part(circle(-19 + 4.6f * std::cos(ang), 12 + 4.6f * std::sin(ang), 3.2f), styled(a, 1.0f));
            }
            c.part(circle(-19, 12, 2.8f), styled(hex(0xFFFFFF), 1.0f));
            break;
        case CatEars: {
            const Style s = styled(hex(L.hair), 1.5f);
            c.part(polygon({{-22, 14}, {-22, -4}, {-8, 8}}), s);
            c.part(polygon({{8, 6}, {22, -5}, {24, 14}}), s);
            c.fill(polygon({{-19.5f, 11}, {-20, 1}, {-12, 8}}), hex(0xFFB0C8));
            c.fill(polygon({{11, 6}, {20.5f, 0}, {21.5f, 11}}), hex(0xFFB0C8));
            break;
        }
        case Beret:
            c.part(ellipse(4, 6, 22, 7.5f, 8), styled(a, 1.5f));
            c.part(circle(6, -1.5f, 2.2f), styled(a, 1.2f));
            break;
        case StarClip: {
            std::vector<V2> star;
            for (int i = 0; i < 10; ++i) {
                const float r = i % 2 ? 2.6f : 6.0f, ang = -1.5708f + i * 0.6283f;
                star.push_back({-18 + r * std::cos(ang), 15 + r * std::sin(ang)});
            }
            c.part(polygon(star), styled(a, 1.2f));
            break;
        }
        case SunHat:
            c.part(ellipse(2, 10, 36, 7, -4), styled(a, 1.5f));
            c.part(intersect(ellipse(3, 7, 19, 14), roundRect(-30, -20, 30, 9, 0)), styled(a, 1.5f));
            c.part(roundRect(-16, 3.5f, 22, 8.5f, 1.5f), styled(hex(0xE8457A), 1.0f));
            break;
    }
}

void body(Canvas& c, const Look& L) {
    const Rgba skin = hex(L.skin), main = hex(L.main), second = hex(L.second);
    const Rgba legs = hex(L.legs), shoes = hex(L.shoes);
    const bool longSkirt = L.outfit == Yukata;
    // Back arm and back leg first: they sit behind the body.
    c.part(capsule({8, 61}, {18, 71}, 3.6f, 3.0f), styled(L.outfit == Hoodie ? main : skin));
    c.part(circle(19, 72, 3.4f), styled(skin));
    if (!longSkirt) {
        c.part(curve({5, 78}, {16, 84}, {20, 92}, 4.4f, 3.6f), styled(legs));
        c.part(ellipse(22, 94, 5.5f, 3.6f, 30), styled(shoes));
    }
    // Torso and skirt.
    const Shape torso = grow(polygon({{-9, 58}, {11, 58}, {9, 72}, {-8, 72}}), 2.0f);
    if (!longSkirt) {
        c.part(curve({-2, 79}, {-8, 86}, {-13, 93}, 4.4f, 3.6f), styled(legs));
        c.part(ellipse(-15, 95.5f, 6.0f, 3.6f, -8), styled(shoes));
    } else {
        c.part(ellipse(-13, 96, 6, 3.4f), styled(shoes));
        c.part(ellipse(14, 96, 6, 3.4f), styled(shoes));
    }
    switch (L.outfit) {
        case Dress:
        case Apron: {
            c.part(grow(polygon({{-10, 66}, {12, 66}, {24, 84}, {-17, 85}}), 1.5f), styled(main));
            c.fill(fringe(83.5f, 2.2f, 0.9f, 0, -19, 26, 80), withAlpha(second, 0.95f));  // lace hem
            c.part(torso, styled(main));
            if (L.outfit == Apron) {
                c.part(grow(polygon({{-8, 66}, {7, 66}, {12, 82}, {-12, 82}}), 1.0f), styled(second, 1.2f));
                c.part(roundRect(-6, 58, 6, 66, 2), styled(second, 1.2f));
            } else {
                c.part(polygon({{-1, 59}, {-7, 55}, {-7, 63}}), styled(second, 1.1f));
                c.part(polygon({{-1, 59}, {5, 55}, {5, 63}}), styled(second, 1.1f));
                c.part(circle(-1, 59, 2.0f), styled(second, 1.1f));
            }
            break;
        }
        case Sailor:
            c.part(grow(polygon({{-10, 68}, {12, 68}, {22, 83}, {-16, 84}}), 1.5f), styled(main.r > 0.95f && main.g > 0.95f ? hex(0x35467a) : main));
            for (float x = -10; x < 20; x += 6) c.fill(capsule({x + 1, 71}, {x * 1.25f + 1, 82}, 0.5f), withAlpha(kInk, 0.35f));
            c.part(torso, styled(hex(0xFFFFFF)));
            c.part(polygon({{-11, 57}, {13, 57}, {10, 63}, {1, 66}, {-8, 63}}), styled(L.main == 0xFFFFFF ? second : main, 1.2f));
            c.part(polygon({{1, 63}, {-4, 70}, {1, 68}, {6, 70}}), styled(hex(0xE24A4A), 1.1f));
            break;
        case BlouseSkirt:
            c.part(grow(polygon({{-10, 68}, {12, 68}, {22, 84}, {-16, 84}}), 1.5f), styled(main));
            c.part(torso, styled(second));
            c.part(roundRect(-10, 67, 12, 70.5f, 1.2f), styled(darker(main, 0.3f), 1.0f));
            c.part(circle(1, 60, 1.8f), styled(main, 1.0f));
            break;
        case Hoodie:
            c.part(roundRect(-10, 72, 12, 81, 2.5f), styled(second));  // shorts
            c.part(grow(polygon({{-10, 58}, {12, 58}, {13, 74}, {-11, 74}}), 2.5f), styled(main));
            c.part(roundRect(-6, 67, 6, 72, 2), styled(darker(main, 0.25f), 1.0f));  // pocket
            c.fill(capsule({-3, 59}, {-4, 66}, 0.7f), hex(0xFFFFFF));
            c.fill(capsule({3, 59}, {4, 66}, 0.7f), hex(0xFFFFFF));
            break;
        case Yukata: {
            c.part(grow(polygon({{-10, 66}, {12, 66}, {20, 95}, {-14, 95}}), 1.5f), styled(main));
            for (int i = 0; i < 7; ++i) c.fill(circle(-8 + (i * 7) % 24, 74 + (i * 5) % 18, 1.6f), withAlpha(hex(0xFFFFFF), 0.8f));
            c.part(torso, styled(main));
            c.part(polygon({{-7, 57}, {3, 68}, {7, 57}}), styled(hex(0xFFFFFF), 1.0f));
            c.part(roundRect(-11, 65, 13, 71, 1.5f), styled(second, 1.2f));
            break;
        }
    }
    // Neck, then the front arm reaching forward.
    c.part(roundRect(-3, 53, 4, 59, 2), styled(skin, 1.2f));
    c.part(capsule({-6, 61}, {-15, 68}, 3.6f, 3.0f), styled(L.outfit == Hoodie ? main : skin));
    if (L.outfit == Hoodie || L.outfit == Yukata) c.part(circle(-15.5f, 68.5f, 3.4f), styled(skin));
    else c.part(circle(-16, 69, 3.3f), styled(skin));
}

}  // namespace

void drawGirl(Canvas& c, int number) {
    const Look& L = kLooks[number];
    Style hs = styled(hex(L.hair), 1.6f);
    hs.shadowAmount = 0.55f;
    hs.shadowShift = 5.0f;

    // A soft ground shadow ties the figure to the lane.
    c.fill(ellipse(3, 97.5f, 24, 2.6f), hex(0x2a1a30, 0.22f));
    backHair(c, L, hs);
    body(c, L);
    // Head, ear, face.
    Style skin = styled(hex(L.skin), 1.6f);
    skin.shadowAmount = 0.25f;
    skin.shadowShift = 3.0f;
    c.part(circle(20, 40, 4.5f), skin);
    c.part(ellipse(0, 34, 26.5f, 23.5f), skin);
    Face f;
    f.eyes = hex(L.eyes);
    f.expr = L.expr;
    f.skin = hex(L.skin);
    drawFace(c, f);
    frontHair(c, L, hs);
    accessory(c, L);
}

}  // namespace assetgen
