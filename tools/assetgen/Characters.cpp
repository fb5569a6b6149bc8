// Character sizes and the dispatch by number. Every picture is made so that, at the size the
// game shows it (its own size times the game's factor), the figure stands 118 to 142 pixels tall.
#include "tools/assetgen/Characters.h"

#include <algorithm>
#include <cmath>

#include "game/Assets.h"

namespace assetgen {

namespace {
// The game shows the player at three quarters of its picture.
constexpr float kPlayerShown = 0.75f;
}  // namespace

Style styled(const Rgba& fill, float outline) {
    Style s;
    s.fill = fill;
    s.outline = kInk;
    s.outlineWidth = outline;
    return s;
}

int shownHeight(int number) {
    if (number == romp::assets::kPlayer) return 134;
    if (number <= romp::assets::kLastGirl) return 124 + (number * 7) % 11;  // 124..134
    // Enemies: families differ in build, variants a little within each.
    const int e = number - romp::assets::kFirstEnemy;
    static const int base[7] = {118, 122, 128, 126, 134, 138, 132};
    return base[e % 7] + (e / 7) * 2 % 8;
}

int pictureHeight(int number) {
    const float factor = number == romp::assets::kPlayer ? kPlayerShown : romp::assets::sheetScaleFactor(number);
    return static_cast<int>(std::lround(shownHeight(number) / factor));
}

float figureWidthUnits(int number) {
    if (number == romp::assets::kPlayer) return 100;
    if (number <= romp::assets::kLastGirl) return 106;
    return 100;
}

namespace {

void drawFigure(Canvas& c, int number) {
    if (number == romp::assets::kPlayer)
        drawPlayer(c);
    else if (number <= romp::assets::kLastGirl)
        drawGirl(c, number);
    else
        drawEnemy(c, number);
}

// The figure's painted extent, in pixels of a canvas drawn with the given transform.
struct Extent {
    int x0, y0, x1, y1;  // inclusive; x1 < x0 when nothing is painted
};

Extent paintedExtent(const Canvas& c) {
    Extent e{c.width(), c.height(), -1, -1};
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x)
            if (c.at(x, y)[3] > 0.0f) {
                e.x0 = std::min(e.x0, x);
                e.x1 = std::max(e.x1, x);
                e.y0 = std::min(e.y0, y);
                e.y1 = std::max(e.y1, y);
            }
    return e;
}

}  // namespace

Canvas drawCharacter(int number) {
    const int h = pictureHeight(number);
    // Units -1..101 vertically, so the outline of the top and the shoes stays inside.
    const float k = h / 102.0f;
    const float wu = figureWidthUnits(number);
    const int w = static_cast<int>(std::lround(wu * k));
    // Hats, buns, wings and the racket reach past that frame: draw once on a roomy canvas to
    // find the painted extent, then shrink the figure about its middle and its feet just enough
    // that kMargin clear pixels stay on every side. The picture keeps its size, so the game's
    // rectangles do not change.
    const int pad = w;
    Canvas probe(w + 2 * pad, h + 2 * pad);
    probe.setTransform(k, w / 2.0f + pad, 1.0f * k + pad);
    drawFigure(probe, number);
    const Extent e = paintedExtent(probe);
    const float left = static_cast<float>(e.x0 - pad), right = static_cast<float>(e.x1 - pad + 1);
    const float top = static_cast<float>(e.y0 - pad), bottom = static_cast<float>(e.y1 - pad + 1);
    const float m = static_cast<float>(kCharacterMargin);
    const float cx = w / 2.0f;
    float s = 1.0f;
    if (e.x1 >= e.x0) {
        const float reach = std::max(cx - left, right - cx);
        s = std::min({1.0f, (cx - m) / reach, (h - 2 * m) / (bottom - top)});
    }
    // Scaled about the middle of the feet: x about cx, y about the painted bottom, which is
    // then lifted or lowered into the frame if it has to be.
    const float newTop = bottom - (bottom - top) * s;
    float shift = 0.0f;
    if (bottom > h - m) shift = (h - m) - bottom;
    if (newTop + shift < m) shift = m - newTop;
    const float oy = k * s + bottom * (1.0f - s) + shift;
    Canvas c(w, h);
    c.setTransform(k * s, cx, oy);
    drawFigure(c, number);
    return c;
}

}  // namespace assetgen
