// The enemies: seven families (slimes, bats, ghosts, mushrooms, robots, knights, beasts), each
// in six or seven variants of colour and features. Enemy number 29 + 7 * variant + family.
// They share scowling eyes and fangs, so that an enemy reads as one at a glance.
#include <cmath>

#include "game/Assets.h"
#include "tools/assetgen/Characters.h"

namespace assetgen {

namespace {

// A scowling eye: the upper lid cuts across at a slant, the pupil glows.
void angryEye(Canvas& c, float x, float y, float r, const Rgba& glow, bool nearSide) {
    const float slant = nearSide ? 0.45f : -0.45f;
    const Shape lid = {[=](float px, float py) { return (y - r * 0.4f + (px - x) * slant - py) / std::sqrt(1 + slant * slant); },
                       x - r, y - r, x + r, y + r};
    const Shape eye = subtract(ellipse(x, y, r, r * 1.1f), lid);
    c.fill(grow(eye, 0.9f), kInk);
    c.fill(eye, hex(0xFFFDF0));
    c.fill(intersect(circle(x - r * 0.25f, y + r * 0.25f, r * 0.5f), eye), glow);
    c.fill(intersect(circle(x - r * 0.25f, y + r * 0.25f, r * 0.22f), eye), kInk);
    // Brow along the lid.
    c.fill(capsule({x - r * 1.1f, y - r * 0.4f - r * 1.1f * slant - 1.2f}, {x + r * 1.1f, y - r * 0.4f + r * 1.1f * slant - 1.2f}, 1.3f), kInk);
}

void fangMouth(Canvas& c, float x, float y, float w) {
    const Shape m = intersect(ellipse(x, y, w, w * 0.6f), roundRect(x - w - 1, y - 0.5f, x + w + 1, y + w, 0));
    c.fill(grow(m, 0.7f), kInk);
    c.fill(m, hex(0x7a1a2a));
    c.fill(polygon({{x - w * 0.6f, y}, {x - w * 0.3f, y}, {x - w * 0.45f, y + w * 0.45f}}), hex(0xFFFFFF));
    c.fill(polygon({{x + w * 0.25f, y}, {x + w * 0.55f, y}, {x + w * 0.4f, y + w * 0.42f}}), hex(0xFFFFFF));
}

void groundShadow(Canvas& c, float rx) { c.fill(ellipse(2, 97.5f, rx, 2.6f), hex(0x2a1a30, 0.22f)); }

Style glossy(const Rgba& fill) {
    Style s = styled(fill, 1.7f);
    s.gloss = 0.55f;
    s.shadowAmount = 0.55f;
    return s;
}

std::vector<V2> star(float cx, float cy, float ro, float ri, int points) {
    std::vector<V2> v;
    for (int i = 0; i < points * 2; ++i) {
        const float r = i % 2 ? ri : ro, a = -1.5708f + i * 3.14159f / points;
        v.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return v;
}

void crown(Canvas& c, float x, float y, float w) {
    c.part(polygon({{x - w, y}, {x - w, y - w * 0.9f}, {x - w * 0.5f, y - w * 0.4f}, {x, y - w * 1.1f},
                    {x + w * 0.5f, y - w * 0.4f}, {x + w, y - w * 0.9f}, {x + w, y}}),
           styled(hex(0xF7C93A), 1.3f));
    c.fill(circle(x, y - w * 0.35f, w * 0.18f), hex(0xE8405A));
}

void slime(Canvas& c, int v) {
    static const uint32_t col[7] = {0x7BD65A, 0x5AA8F0, 0xB070E0, 0xF59A3A, 0xA8B4C8, 0xF0C840, 0xE8504A};
    const Rgba body = hex(col[v]);
    groundShadow(c, 38);
    if (v == 6) {  // horns
        c.part(curve({-14, 44}, {-24, 30}, {-20, 20}, 5, 1.5f), styled(hex(0xF7EEDD)));
        c.part(curve({18, 44}, {28, 30}, {26, 20}, 5, 1.5f), styled(hex(0xF7EEDD)));
    }
    Shape s = unite(ellipse(0, 72, 42, 27), ellipse(3, 50, 25, 24));
    s = unite(s, curve({6, 30}, {10, 20}, {2, 14}, 6, 2));
    if (v == 3) s = unite(s, circle(34, 86, 9));
    Style st = glossy(withAlpha(body, v == 4 ? 1.0f : 0.97f));
    c.part(s, st);
    // Bubbles inside the jelly.
    c.fill(circle(20, 78, 3), withAlpha(lighter(body, 0.6f), 0.7f));
    c.fill(circle(26, 68, 1.8f), withAlpha(lighter(body, 0.6f), 0.7f));
    angryEye(c, -16, 62, 7, hex(0xE8304A), true);
    angryEye(c, 4, 62, 6, hex(0xE8304A), false);
    fangMouth(c, -7, 78, 7);
    if (v == 5) crown(c, 4, 30, 11);
    if (v == 1) c.part(curve({-20, 38}, {-30, 26}, {-26, 16}, 1.4f, 1.4f), styled(hex(0x3a3a5a), 1.0f)),
                c.part(circle(-26, 15, 3.5f), styled(hex(0xF7E04A), 1.2f));
}

void bat(Canvas& c, int v) {
    static const uint32_t col[6] = {0x8A5AC8, 0x4A4A5E, 0xD04A5A, 0x8A5A3A, 0x3AA0A0, 0xE070B0};
    const Rgba body = hex(col[v]), wing = darker(body, 0.35f);
    groundShadow(c, 22);
    Style ws = styled(wing, 1.6f);
    c.part(polygon({{8, 48}, {44, 14}, {49, 46}, {40, 44}, {36, 58}, {26, 54}, {18, 64}}), ws);
    c.part(polygon({{-8, 50}, {-42, 18}, {-48, 50}, {-38, 47}, {-34, 62}, {-24, 57}, {-16, 66}}), ws);
    c.part(capsule({-6, 74}, {-8, 95}, 2.4f), styled(hex(0xF0A040)));
    c.part(capsule({8, 74}, {10, 95}, 2.4f), styled(hex(0xF0A040)));
    c.part(ellipse(-9, 96, 5, 2.4f), styled(hex(0xF0A040), 1.2f));
    c.part(ellipse(11, 96, 5, 2.4f), styled(hex(0xF0A040), 1.2f));
    const Style bs = glossy(body);
    c.part(polygon({{-20, 38}, {-24, 10}, {-6, 30}}), bs);
    c.part(polygon({{22, 36}, {26, 8}, {8, 30}}), bs);
    c.part(ellipse(0, 54, 26, 25), bs);
    c.fill(ellipse(-2, 68, 14, 9), withAlpha(lighter(body, 0.35f), 0.8f));  // belly fluff
    if (v == 3) {
        angryEye(c, -6, 50, 10, hex(0xF7D03A), true);  // the one-eyed one
    } else {
        angryEye(c, -13, 50, 6.5f, hex(0xF7D03A), true);
        angryEye(c, 5, 50, 5.5f, hex(0xF7D03A), false);
    }
    fangMouth(c, -5, 63, 6);
    if (v == 5) c.part(polygon(star(14, 28, 5, 2.2f, 5)), styled(hex(0xF7E04A), 1.1f));
}

void ghost(Canvas& c, int v) {
    static const uint32_t col[6] = {0xF2F0FF, 0xB8F0D8, 0xBFD8FF, 0xFFC8E0, 0xC8C8E0, 0xFFF0B0};
    const Rgba body = hex(col[v]);
    groundShadow(c, 20);
    Shape s = unite(circle(0, 44, 30), polygon({{-28, 50}, {30, 46}, {40, 90}, {22, 82}, {14, 94}, {2, 84}, {-10, 92}, {-16, 76}}));
    Style st = glossy(withAlpha(body, 0.95f));
    st.shadowTint = hex(0x6a5ab0);
    c.part(s, st);
    c.part(ellipse(-30, 60, 7, 5, -30), st);  // arm reaching forward
    c.part(ellipse(26, 62, 6, 4.5f, 30), st);
    angryEye(c, -14, 42, 7, hex(0x4a7aff), true);
    angryEye(c, 5, 42, 6, hex(0x4a7aff), false);
    fangMouth(c, -6, 57, 6.5f);
    c.part(ellipse(-5, 63, 3, 4), styled(hex(0xFF7A9A), 1.1f));  // tongue
    c.fill(ellipse(-20, 52, 3.6f, 1.8f), hex(0x8AA0FF, 0.45f));
    if (v == 4) {
        c.part(polygon({{-24, 20}, {30, 18}, {12, -1}, {20, -6}}), styled(hex(0x4a3a7a)));
        c.part(ellipse(3, 19, 31, 5), styled(hex(0x4a3a7a)));
    }
    if (v == 2) {
        c.part(capsule({-36, 60}, {-36, 70}, 0.8f), styled(hex(0x5a4a3a), 0.8f));
        c.glow(circle(-36, 76, 4), hex(0xFFD04A, 0.55f), 7);
        c.part(roundRect(-41, 70, -31, 84, 2.5f), styled(hex(0xFFE27A), 1.3f));
    }
}

void mushroom(Canvas& c, int v) {
    static const uint32_t cap[6] = {0xE8423A, 0x4A7AE8, 0x9A5AD0, 0xA8703A, 0x4AB05A, 0xF08A2A};
    const Rgba capC = hex(cap[v]), stem = hex(0xFFEBD0);
    groundShadow(c, 26);
    c.part(ellipse(-12, 95, 8, 4), styled(hex(0x6a3a2a)));
    c.part(ellipse(13, 95, 8, 4), styled(hex(0x6a3a2a)));
    Style ss = styled(stem);
    ss.shadowShift = 5;
    c.part(roundRect(-19, 44, 20, 93, 14), ss);
    c.part(capsule({-18, 66}, {-28, 74}, 3.5f), ss);
    c.part(capsule({18, 66}, {26, 76}, 3.5f), ss);
    Shape dome = intersect(ellipse(0, 46, 46, 38), roundRect(-50, 0, 50, 52, 0));
    dome = unite(dome, ellipse(0, 50, 46, 7));
    c.part(dome, glossy(capC));
    const Rgba spot = v == 1 || v == 4 ? hex(0xF7F060) : hex(0xFFFFFF);
    for (auto p : std::vector<V2>{{-24, 30}, {2, 20}, {26, 34}, {-6, 40}, {14, 12}})
        c.part(ellipse(p.x, p.y, 5.5f, 4.2f), styled(spot, 1.0f));
    angryEye(c, -10, 68, 5.5f, hex(0x3a2a2a), true);
    angryEye(c, 6, 68, 4.8f, hex(0x3a2a2a), false);
    fangMouth(c, -3, 80, 5);
    if (v == 5) crown(c, 0, 10, 9);
}

void robot(Canvas& c, int v) {
    static const uint32_t col[6] = {0xA8B8C8, 0xE0524A, 0xF0C03A, 0x3AB0B0, 0x8A6AD0, 0xF08A3A};
    const Rgba m = hex(col[v]);
    const Style ms = glossy(m);
    groundShadow(c, 30);
    c.part(capsule({2, 12}, {2, 2}, 1.4f), styled(hex(0x5a5a6a), 1.0f));
    c.glow(circle(2, 1, 2), hex(0xFF4A4A, 0.6f), 4);
    c.part(circle(2, 1, 3), styled(hex(0xFF5A5A), 1.2f));
    // Treads.
    c.part(roundRect(-28, 82, 30, 99, 8), styled(hex(0x4a4a5a)));
    for (float x : {-19.f, -6.f, 7.f, 20.f}) c.part(circle(x, 90.5f, 4.5f), styled(hex(0x8a8a9a), 1.2f));
    c.part(capsule({16, 58}, {28, 70}, 4), ms);
    c.part(roundRect(-22, 48, 24, 84, 6), ms);
    c.part(roundRect(-12, 56, 10, 74, 3), styled(darker(m, 0.35f), 1.2f));
    c.fill(circle(-6, 62, 2.2f), hex(0x5AFF8A));
    c.fill(circle(2, 62, 2.2f), hex(0xFFD04A));
    c.part(roundRect(-30, 10, 32, 48, 9), ms);
    // Visor with glowing eyes, brows as slanted bars.
    c.part(roundRect(-27, 20, 18, 38, 6), styled(hex(0x2a2a40), 1.2f));
    const Rgba eye = v == 3 ? hex(0xFF5AD0) : hex(0xFF4A3A);
    if (v % 2 == 0) {
        c.glow(ellipse(-8, 29, 8, 4), withAlpha(eye, 0.6f), 3);
        c.fill(ellipse(-8, 29, 7, 3.2f), lighter(eye, 0.3f));
    } else {
        c.glow(circle(-16, 29, 3.5f), withAlpha(eye, 0.6f), 3);
        c.glow(circle(2, 29, 3.2f), withAlpha(eye, 0.6f), 3);
        c.fill(circle(-16, 29, 3), lighter(eye, 0.3f));
        c.fill(circle(2, 29, 2.7f), lighter(eye, 0.3f));
    }
    c.fill(polygon({{-26, 19}, {-2, 24}, {-2, 21}, {-26, 16}}), kInk);
    c.part(capsule({-18, 58}, {-32, 64}, 4), ms);
    c.part(polygon({{-32, 60}, {-42, 56}, {-38, 64}, {-42, 70}, {-32, 68}}), styled(hex(0x6a6a7a), 1.3f));
    c.fill(roundRect(-20, 42, 18, 44, 1), withAlpha(kInk, 0.5f));
}

void knight(Canvas& c, int v) {
    static const uint32_t col[6] = {0xC8D0DC, 0x5A5A72, 0xF0C850, 0xC8403A, 0x4AA08A, 0x3A3040};
    const Rgba metal = hex(col[v]);
    const Style ms = glossy(metal);
    groundShadow(c, 26);
    // Sword held upright behind, on the far side.
    c.part(polygon({{20, 70}, {22, 4}, {26, 0}, {28, 4}, {28, 70}}), styled(hex(0xE8EEF8), 1.3f));
    c.part(roundRect(16, 68, 32, 72, 1.5f), styled(hex(0xB08A3A), 1.2f));
    c.part(capsule({-6, 80}, {-9, 95}, 5), ms);
    c.part(capsule({8, 80}, {11, 95}, 5), ms);
    c.part(ellipse(-12, 96, 7, 3.5f), styled(darker(metal, 0.4f)));
    c.part(ellipse(12, 96, 7, 3.5f), styled(darker(metal, 0.4f)));
    c.part(capsule({14, 60}, {24, 70}, 4.5f), ms);
    c.part(roundRect(-16, 54, 19, 84, 7), ms);
    c.part(roundRect(-16, 74, 19, 79, 1.5f), styled(hex(0x7a4a2a), 1.2f));
    // Plume.
    const Rgba plume = v == 3 ? hex(0xF7E04A) : hex(0xE8405A);
    c.part(curve({6, 8}, {26, -2}, {40, 20}, 6, 2), styled(plume));
    c.part(circle(0, 32, 26), ms);
    c.part(roundRect(-27, 26, 14, 40, 5), styled(hex(0x1e1a2a), 1.3f));
    c.glow(circle(-17, 33, 2.5f), hex(0xFF4A3A, 0.7f), 3);
    c.glow(circle(-3, 33, 2.3f), hex(0xFF4A3A, 0.7f), 3);
    c.fill(circle(-17, 33, 2.2f), hex(0xFFB0A0));
    c.fill(circle(-3, 33, 2.0f), hex(0xFFB0A0));
    c.fill(polygon({{-25, 27}, {-8, 31}, {-8, 29}, {-25, 25}}), metal);
    c.fill(polygon({{12, 27}, {-5, 31}, {-5, 29}, {12, 25}}), metal);
    // Shield in front.
    const Rgba sc = v == 2 ? hex(0x3a5ab0) : hex(0xF7F2E8);
    c.part(polygon({{-40, 52}, {-14, 52}, {-14, 72}, {-27, 86}, {-40, 72}}), styled(sc, 1.7f));
    c.part(polygon(star(-27, 66, 7, 3, 5)), styled(v == 2 ? hex(0xF7E04A) : hex(0xE8405A), 1.0f));
}

void beast(Canvas& c, int v) {
    static const uint32_t fur[6] = {0x8A94A8, 0x9A6A44, 0xF0903A, 0x3A3848, 0xF2F2F8, 0x6ABA5A};
    const Rgba f = hex(fur[v]);
    const Style fs = glossy(f);
    groundShadow(c, 28);
    c.part(curve({16, 74}, {44, 70}, {40, 40}, 6, 3), fs);  // tail
    c.part(capsule({-8, 80}, {-12, 94}, 5.5f), fs);
    c.part(capsule({12, 80}, {16, 94}, 5.5f), fs);
    c.part(ellipse(-13, 96, 7.5f, 3.5f), styled(darker(f, 0.2f)));
    c.part(ellipse(17, 96, 7.5f, 3.5f), styled(darker(f, 0.2f)));
    c.part(ellipse(2, 70, 22, 18), fs);
    c.fill(ellipse(-2, 72, 12, 11), withAlpha(lighter(f, 0.5f), 0.9f));
    if (v == 1) {
        c.part(circle(-18, 20, 8), fs);
        c.part(circle(18, 18, 8), fs);
    } else {
        c.part(polygon({{-24, 28}, {-26, 2}, {-6, 18}}), fs);
        c.part(polygon({{10, 18}, {26, 0}, {26, 28}}), fs);
        c.fill(polygon({{-22, 22}, {-23, 8}, {-11, 18}}), hex(0xFFB0B8));
    }
    c.part(circle(0, 38, 25), fs);
    if (v == 2)
        for (float x : {-6.f, 4.f, 14.f}) c.fill(polygon({{x - 3, 13}, {x + 3, 13}, {x, 24}}), hex(0x3a2a2a));
    c.part(ellipse(-18, 48, 12, 8), styled(lighter(f, 0.55f), 1.4f));  // muzzle
    c.part(ellipse(-27, 44, 4, 3), styled(hex(0x2a1e2a), 1.0f));
    angryEye(c, -12, 34, 5.5f, hex(0xF7D03A), true);
    angryEye(c, 5, 33, 5, hex(0xF7D03A), false);
    fangMouth(c, -17, 52, 5.5f);
    c.part(capsule({-14, 62}, {-28, 68}, 4.2f), fs);  // claw arm
    for (int i = 0; i < 3; ++i) c.fill(polygon({{-32, 65.f + i * 2.5f}, {-36, 64.f + i * 3.2f}, {-31, 67.f + i * 2.5f}}), hex(0xFFFFFF));
    if (v == 4) c.part(polygon({{-6, 14}, {0, 2}, {6, 14}}), styled(hex(0x9ad0f0), 1.2f));
}

// Headwear, so that members of one family differ in outline and not in colour alone.
enum Wear { NoWear, Bow, TopHat, PartyHat, Horns, Halo, Sprout, FlowerCrown, Crown };

void wear(Canvas& c, Wear w, float x, float y, float size) {
    const float k = size / 10.0f;
    switch (w) {
        case NoWear: return;
        case Bow: {
            const Style st = styled(hex(0xFF5A9A), 1.2f);
            c.part(polygon({{x, y}, {x - 9 * k, y - 6 * k}, {x - 9 * k, y + 6 * k}}), st);
            c.part(polygon({{x, y}, {x + 9 * k, y - 6 * k}, {x + 9 * k, y + 6 * k}}), st);
            c.part(circle(x, y, 2.6f * k), styled(hex(0xFF8AC0), 1.0f));
            return;
        }
        case TopHat:
            c.part(roundRect(x - 7 * k, y - 15 * k, x + 7 * k, y, 1.5f * k), styled(hex(0x2a2438), 1.3f));
            c.fill(roundRect(x - 7 * k, y - 5 * k, x + 7 * k, y - 2.5f * k, 0), hex(0xE8405A));
            c.part(ellipse(x, y, 12 * k, 2.6f * k), styled(hex(0x2a2438), 1.3f));
            return;
        case PartyHat:
            c.part(polygon({{x - 8 * k, y}, {x + 8 * k, y}, {x + 1 * k, y - 18 * k}}), styled(hex(0x5AC8F0), 1.3f));
            c.fill(polygon({{x - 4.5f * k, y - 8 * k}, {x + 5.5f * k, y - 8 * k}, {x + 4 * k, y - 11 * k}, {x - 2.5f * k, y - 11 * k}}),
                   hex(0xFFE04A));
            c.part(circle(x + 1 * k, y - 18 * k, 2.6f * k), styled(hex(0xFF5A9A), 1.0f));
            return;
        case Horns: {
            const Style st = styled(hex(0xF7EEDD), 1.3f);
            c.part(curve({x - 8 * k, y + 2 * k}, {x - 16 * k, y - 4 * k}, {x - 13 * k, y - 14 * k}, 3.4f * k, 1.0f * k), st);
            c.part(curve({x + 8 * k, y + 2 * k}, {x + 16 * k, y - 4 * k}, {x + 13 * k, y - 14 * k}, 3.4f * k, 1.0f * k), st);
            return;
        }
        case Halo:
            c.glow(ellipse(x, y - 8 * k, 11 * k, 3 * k), hex(0xFFF0A0, 0.5f), 3 * k);
            c.part(subtract(ellipse(x, y - 8 * k, 11 * k, 3.4f * k), ellipse(x, y - 8 * k, 7.5f * k, 1.6f * k)),
                   styled(hex(0xFFE04A), 1.1f));
            return;
        case Sprout: {
            c.part(capsule({x, y}, {x, y - 9 * k}, 1.2f * k), styled(hex(0x4a9a3a), 1.0f));
            const Style leaf = styled(hex(0x6AD05A), 1.1f);
            c.part(ellipse(x - 5 * k, y - 10 * k, 5.5f * k, 2.6f * k, -25), leaf);
            c.part(ellipse(x + 5 * k, y - 11 * k, 5.5f * k, 2.6f * k, 25), leaf);
            return;
        }
        case FlowerCrown:
            for (int i = -2; i <= 2; ++i) {
                const float fx = x + i * 6 * k, fy = y - (2 - std::abs(i)) * 1.5f * k;
                for (int p = 0; p < 5; ++p) {
                    const float a = p * 1.2566f;
                    c.part(circle(fx + 2.4f * k * std::cos(a), fy + 2.4f * k * std::sin(a), 1.9f * k), styled(hex(i % 2 ? 0xFFFFFF : 0xFF9AC8), 0.8f));
                }
                c.fill(circle(fx, fy, 1.5f * k), hex(0xFFD84A));
            }
            return;
        case Crown:
            crown(c, x, y, 9 * k);
            return;
    }
}

struct HeadTop {
    float x, y, size;
};

}  // namespace

void drawEnemy(Canvas& c, int number) {
    const int e = number - romp::assets::kFirstEnemy;
    const int family = e % 7, variant = e / 7;
    switch (family) {
        case 0: slime(c, variant); break;
        case 1: bat(c, variant); break;
        case 2: ghost(c, variant); break;
        case 3: mushroom(c, variant); break;
        case 4: robot(c, variant); break;
        case 5: knight(c, variant); break;
        default: beast(c, variant); break;
    }
    // Each family's crown of the head, and per variant what it wears there. Variants that
    // already have a mark of their own (a crown, horns, a witch hat, one eye, a lantern,
    // stripes, a unicorn horn, bear ears) wear nothing more.
    static const HeadTop tops[7] = {{4, 30, 10}, {0, 30, 10}, {2, 16, 11}, {0, 9, 11}, {2, 10, 11}, {0, 8, 11}, {0, 15, 10}};
    static const Wear wears[7][7] = {
        {NoWear, NoWear, Bow, Sprout, PartyHat, NoWear, NoWear},   // slimes: 1 has a curl, 5 a crown, 6 horns
        {NoWear, TopHat, Bow, NoWear, Halo, NoWear, NoWear},       // bats: 3 one eye, 5 a star
        {NoWear, Bow, NoWear, FlowerCrown, NoWear, Halo, NoWear},  // ghosts: 2 a lantern, 4 a witch hat
        {NoWear, Sprout, PartyHat, TopHat, Bow, NoWear, NoWear},   // mushrooms: 5 a crown
        {NoWear, PartyHat, Bow, NoWear, Halo, Horns, NoWear},      // robots: 3 pink eyes and one visor
        {NoWear, Horns, NoWear, NoWear, Halo, Crown, NoWear},      // knights: 2 a blue shield, 3 a yellow plume
        {NoWear, NoWear, NoWear, Bow, NoWear, FlowerCrown, NoWear},  // beasts: 1 bear ears, 2 stripes, 4 a horn
    };
    const HeadTop& top = tops[family];
    wear(c, wears[family][variant], top.x, top.y, top.size);
}

}  // namespace assetgen
