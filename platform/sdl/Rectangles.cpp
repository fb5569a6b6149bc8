// The rectangle path: two triangles that make an upright rectangle go to SDL's software
// renderer as one rectangle copy, on the pixels Direct3D's rule covers.
#include "platform/sdl/Device.h"
#include "platform/sdl/Vertices.h"

namespace platform::gfx {

// Two triangles that share a diagonal and make an upright rectangle, in one colour, showing
// whole texels the right way round (possibly mirrored), go to SDL as one rectangle copy: corners in the order A, B, C | A, C, D that SDL's software renderer copies,
// placed on the pixels Direct3D's rule covers (a pixel whose centre lies on the left or top
// edge is in, one on the right or bottom edge is out), so that tiles meet without seams.
bool Batch::addRectangle(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c,
                                 const SDL_Vertex& d, const SDL_Vertex& e, const SDL_Vertex& f,
                                 bool textured, bool alphaBlend, float texelsWide, float texelsHigh,
                                 float sdlWidth, float sdlHeight) {
    // The second triangle holds two corners of the first: those two are the diagonal.
    // An upright quad's first triangle has two corners in a column and two in a row.
    if (!(a.position.x == b.position.x || a.position.x == c.position.x || b.position.x == c.position.x) ||
        !(a.position.y == b.position.y || a.position.y == c.position.y || b.position.y == c.position.y))
        return false;
    const SDL_Vertex* first[3] = {&a, &b, &c};
    const SDL_Vertex* second[3] = {&d, &e, &f};
    int sharedFirst = 0, sharedCount = 0;
    const SDL_Vertex* loneSecond = nullptr;
    for (const SDL_Vertex* s : second) {
        bool found = false;
        for (int i = 0; i < 3; ++i)
            if (sameVertex(*s, *first[i])) found = true, sharedFirst |= 1 << i;
        if (found) ++sharedCount;
        else loneSecond = s;
    }
    if (sharedCount != 2 || !loneSecond) return false;
    const SDL_Vertex* loneFirst = !(sharedFirst & 1) ? &a : !(sharedFirst & 2) ? &b : &c;
    const SDL_Vertex* corners[4] = {loneFirst, nullptr, loneSecond, nullptr};
    {
        int n = 1;
        for (int i = 0; i < 3; ++i)
            if (sharedFirst & (1 << i)) corners[n] = first[i], n += 2;
    }
    const SDL_Color colour = a.color;
    float x0 = corners[0]->position.x, x1 = x0, y0 = corners[0]->position.y, y1 = y0;
    for (const SDL_Vertex* v : corners) {
        if (!sameColour(v->color, colour)) return false;
        x0 = std::min(x0, v->position.x), x1 = std::max(x1, v->position.x);
        y0 = std::min(y0, v->position.y), y1 = std::max(y1, v->position.y);
    }
    if (!(x0 < x1 && y0 < y1)) return false;
    // SDL takes a copy's rectangle in ints; one reaching far past them goes as triangles,
    // which are clipped to the target first.
    constexpr float kFarthest = 32768.0f;
    if (x0 < -kFarthest || y0 < -kFarthest || x1 > kFarthest || y1 > kFarthest) return false;
    // Upright: every corner on the rectangle's corners; the lone ones opposite each other.
    for (const SDL_Vertex* v : corners)
        if ((v->position.x != x0 && v->position.x != x1) || (v->position.y != y0 && v->position.y != y1))
            return false;
    if (corners[0]->position.x == corners[2]->position.x || corners[0]->position.y == corners[2]->position.y)
        return false;
    if (corners[1]->position.x == corners[3]->position.x || corners[1]->position.y == corners[3]->position.y)
        return false;

    // A quad shrunk nearly to nothing can fold its four corners onto two opposite points of
    // the rectangle (the lone pair and the shared pair on the same diagonal): no corner is
    // then top-left or bottom-right, and the triangles, of no area, draw nothing.
    const SDL_Vertex* tl = nullptr;
    const SDL_Vertex* br = nullptr;
    for (const SDL_Vertex* v : corners) {
        if (v->position.x == x0 && v->position.y == y0) tl = v;
        if (v->position.x == x1 && v->position.y == y1) br = v;
    }
    if (!tl || !br) return false;
    float uLeft = 0, uRight = 0, vTop = 0, vBottom = 0;
    if (textured) {
        // u along x only, v along y only, from a whole texel to a whole texel. Scaled, SDL
        // samples texels as if the edges sat on the pixel boundaries Direct3D's rule puts
        // them on: within half a pixel of Direct3D's sample positions, which any driver's
        // snapping may move as far.
        for (const SDL_Vertex* v : corners) {
            const SDL_Vertex& row = v->position.x == x0 ? *tl : *br;
            const SDL_Vertex& column = v->position.y == y0 ? *tl : *br;
            if (v->tex_coord.x != row.tex_coord.x || v->tex_coord.y != column.tex_coord.y) return false;
        }
        uLeft = tl->tex_coord.x * texelsWide, uRight = br->tex_coord.x * texelsWide;
        vTop = tl->tex_coord.y * texelsHigh, vBottom = br->tex_coord.y * texelsHigh;
        constexpr float kExact = 1.0f / 64.0f;
        const float ul = std::round(uLeft), ur = std::round(uRight), vt = std::round(vTop), vb = std::round(vBottom);
        if (std::fabs(ul - uLeft) > kExact || std::fabs(ur - uRight) > kExact ||
            std::fabs(vt - vTop) > kExact || std::fabs(vb - vBottom) > kExact)
            return false;
        if (ul == ur || vt == vb) return false;
        copyWrapped(x0, x1, y0, y1, ul, ur, vt, vb, colour, texelsWide, texelsHigh, sdlWidth, sdlHeight, 0);
        return true;
    }
    if (colour.a != 255 && !alphaBlend) return false;  // SDL fills rectangles blended
    copy(x0, x1, y0, y1, 0, 0, 0, 0, colour, 1, 1);
    return true;
}

// Texture coordinates wrap: a rectangle that spans several repeats of the texture is cut at
// each repeat's edge, and every piece is copied from the first repeat.
void Batch::copyWrapped(float x0, float x1, float y0, float y1, float ul, float ur, float vt,
                                float vb, SDL_Color colour, float texelsWide, float texelsHigh,
                                float sdlWidth, float sdlHeight, int depth) {
    const float cu = std::floor(std::min(ul, ur) / texelsWide), cv = std::floor(std::min(vt, vb) / texelsHigh);
    const float uEdge = (cu + 1) * texelsWide, vEdge = (cv + 1) * texelsHigh;
    constexpr int kMostPieces = 12;  // 2^12 pieces; Direct3D would draw every repeat
    if (std::max(ul, ur) > uEdge && depth < kMostPieces) {
        const float x = x0 + (uEdge - ul) / (ur - ul) * (x1 - x0);
        const float uAtX = uEdge;
        copyWrapped(x0, x, y0, y1, ul, uAtX, vt, vb, colour, texelsWide, texelsHigh, sdlWidth, sdlHeight, depth + 1);
        copyWrapped(x, x1, y0, y1, uAtX, ur, vt, vb, colour, texelsWide, texelsHigh, sdlWidth, sdlHeight, depth + 1);
        return;
    }
    if (std::max(vt, vb) > vEdge && depth < kMostPieces) {
        const float y = y0 + (vEdge - vt) / (vb - vt) * (y1 - y0);
        copyWrapped(x0, x1, y0, y, ul, ur, vt, vEdge, colour, texelsWide, texelsHigh, sdlWidth, sdlHeight, depth + 1);
        copyWrapped(x0, x1, y, y1, ul, ur, vEdge, vb, colour, texelsWide, texelsHigh, sdlWidth, sdlHeight, depth + 1);
        return;
    }
    ul -= cu * texelsWide, ur -= cu * texelsWide;
    vt -= cv * texelsHigh, vb -= cv * texelsHigh;
    if (std::max(ul, ur) > texelsWide || std::max(vt, vb) > texelsHigh) return;  // beyond the pieces drawn
    copy(x0, x1, y0, y1, ul, ur, vt, vb, colour, sdlWidth, sdlHeight);
}

// One rectangle copy of texels [ul, ur] x [vt, vb] (mirrored when ur < ul) onto the pixels
// Direct3D's rule covers for the edges x0..x1, y0..y1 (SDL positions).
void Batch::copy(float x0, float x1, float y0, float y1, float ul, float ur, float vt, float vb,
                         SDL_Color colour, float sdlWidth, float sdlHeight) {
    const float left = std::ceil(x0 - kPixelCentre), right = std::ceil(x1 - kPixelCentre);
    const float top = std::ceil(y0 - kPixelCentre), bottom = std::ceil(y1 - kPixelCentre);
    if (right <= left || bottom <= top) return;  // covers no pixel centre
    if (right <= 0 || bottom <= 0 || left >= kScreenWidth || top >= kScreenHeight) return;  // off the target
    if (reach.tracking) {  // the copy reads texels [ul, ur) x [vt, vb), either way round
        reach.right = std::max({reach.right, ul, ur});
        reach.bottom = std::max({reach.bottom, vt, vb});
        reach.mirrored = reach.mirrored || ur < ul || vb < vt;
    }
    // SDL takes the texel from u * size of its texture, truncated, for the top-left corner,
    // and the extent from the bottom-right one; mirrored, the extent is negative.
    auto coordinate = [](float texel, bool above, float size) {
        return above ? texelAtOrAbove(texel, size) : texelAtOrBelow(texel, size);
    };
    const float uA = coordinate(ul, true, sdlWidth), vA = coordinate(vt, true, sdlHeight);
    const float uB = coordinate(ur, ur > ul, sdlWidth), vB = coordinate(vb, vb > vt, sdlHeight);
    const int base = static_cast<int>(vertices.size());
    auto corner = [&](float x, float y, float u, float v) {
        SDL_Vertex o;
        o.position = {x, y};
        o.color = colour;
        o.tex_coord = {u, v};
        vertices.push_back(o);
    };
    corner(left, top, uA, vA);
    corner(right, top, uB, vA);
    corner(right, bottom, uB, vB);
    corner(left, bottom, uA, vB);
    for (int i : {0, 1, 2, 0, 2, 3}) indices.push_back(base + i);
}

}  // namespace platform::gfx
