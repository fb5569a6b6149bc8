// The triangle path: what SDL's software filler can draw made of any triangle the device is
// given (texture coordinates brought into one repeat, clipped to the target, halved until
// small enough).
#include "platform/sdl/Triangles.h"

#include "platform/sdl/Vertices.h"

namespace platform::gfx {
namespace {

// One triangle into the batch, cut so that SDL can draw it: texture coordinates brought into
// [0, 1] (wrapping: a triangle that spans several repeats is cut at each), and for the
// software filler clipped to the target and halved until it is small enough.
struct TriangleSink {
    std::vector<SDL_Vertex>& vertices;
    std::vector<int>& indices;
    std::vector<SDL_Vertex>& polygon;
    std::vector<SDL_Vertex>& clipped;
    std::vector<SDL_Vertex>& pieces;
    bool textured;
    bool software;
    float texelsWide, texelsHigh;  // of the level drawn
    int* triangles;
    Reach* reach;  // null unless the reads are tracked
    SpreadMemo* memo;  // one an axis

    // SDL's software filler truncates u * size at each corner to a texel s and spreads a
    // triangle's range [s0, s1] over the texels s0 .. s1 - 1 only (measured). The texels
    // [a, b] that Direct3D shows therefore go to it as [a, b + 1]; for a whole texture that is
    // what its storage one texel wider gives (see Texture::level).
    static void spread(SDL_Vertex* t, float SDL_FPoint::*axis, float texels, SpreadMemo& m) {
        const float u0 = t[0].tex_coord.*axis, u1 = t[1].tex_coord.*axis, u2 = t[2].tex_coord.*axis;
        const float lo = least(u0, u1, u2) * texels, hi = most(u0, u1, u2) * texels;
        if (!(hi > lo)) return;
        // The two divisions were most of a sprite's queueing; a run's triangles mostly repeat
        // the last one's range, so their quotients are kept (the same operands, the same value).
        if (lo != m.lo || hi != m.hi) m.lo = lo, m.hi = hi, m.stretch = (hi - lo + 1) / (hi - lo);
        if (texels != m.texels) m.texels = texels, m.toSdl = 1.0f / (texels + 1);
        for (int i = 0; i < 3; ++i) spreadCorner(t[i].tex_coord.*axis, lo, texels, m);
    }

    static void spreadCorner(float& u, float lo, float texels, const SpreadMemo& m) {
        const float s = lo + (u * texels - lo) * m.stretch;
        u = std::min(s * m.toSdl, 1.0f);
        if (s == lo && u * (texels + 1) < s) u = texelAtOrAbove(s, texels + 1);
    }

    // spread of t[0..2] and of t[3..5]. A quad's triangles mostly span the same range and
    // share two corners (t[4] is t[2], t[5] is t[1]), which then come out the same twice and
    // are spread once.
    static void spreadPair(SDL_Vertex* t, float SDL_FPoint::*axis, float texels, SpreadMemo& m) {
        const float a0 = t[0].tex_coord.*axis, a1 = t[1].tex_coord.*axis, a2 = t[2].tex_coord.*axis;
        const float b0 = t[3].tex_coord.*axis, b1 = t[4].tex_coord.*axis, b2 = t[5].tex_coord.*axis;
        const float lo = least(a0, a1, a2) * texels, hi = most(a0, a1, a2) * texels;
        auto same = [](float x, float y) { return std::memcmp(&x, &y, sizeof x) == 0; };
        if (!same(b1, a2) || !same(b2, a1) || least(b0, b1, b2) * texels != lo || most(b0, b1, b2) * texels != hi) {
            spread(t, axis, texels, m);
            spread(t + 3, axis, texels, m);
            return;
        }
        if (!(hi > lo)) return;
        if (lo != m.lo || hi != m.hi) m.lo = lo, m.hi = hi, m.stretch = (hi - lo + 1) / (hi - lo);
        if (texels != m.texels) m.texels = texels, m.toSdl = 1.0f / (texels + 1);
        for (int i = 0; i < 4; ++i) spreadCorner(t[i].tex_coord.*axis, lo, texels, m);
        t[4].tex_coord.*axis = t[2].tex_coord.*axis;
        t[5].tex_coord.*axis = t[1].tex_coord.*axis;
    }

    // SDL truncates u * size at each corner and interpolates between: it reads the corners'
    // texels and those between, never past the largest.
    void widenReach(const SDL_Vertex* t, int corners) {
        if (!reach) return;
        for (int i = 0; i < corners; ++i) {
            const SDL_FPoint& uv = t[i].tex_coord;
            reach->right = std::max(reach->right, static_cast<float>(static_cast<int>(uv.x * (texelsWide + 1)) + 1));
            reach->bottom = std::max(reach->bottom, static_cast<float>(static_cast<int>(uv.y * (texelsHigh + 1)) + 1));
        }
    }

    void push(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c) {
        const size_t base = vertices.size();
        vertices.push_back(a);
        vertices.push_back(b);
        vertices.push_back(c);
        SDL_Vertex* t = &vertices[base];
        if (textured && software) {
            spread(t, &SDL_FPoint::x, texelsWide, memo[0]);
            spread(t, &SDL_FPoint::y, texelsHigh, memo[1]);
            widenReach(t, 3);
        }
        const int first = static_cast<int>(base);
        indices.push_back(first);
        indices.push_back(first + 1);
        indices.push_back(first + 2);
        ++*triangles;
    }

    // push(q[0], q[1], q[2]) and push(q[3], q[4], q[5]) in one (the reach is a largest value,
    // whatever the order it is taken in).
    void pushQuad(const SDL_Vertex* q) {
        const size_t base = vertices.size();
        vertices.insert(vertices.end(), q, q + 6);
        SDL_Vertex* t = &vertices[base];
        if (textured && software) {
            spreadPair(t, &SDL_FPoint::x, texelsWide, memo[0]);
            spreadPair(t, &SDL_FPoint::y, texelsHigh, memo[1]);
            widenReach(t, 6);
        }
        const int first = static_cast<int>(base);
        const int six[6] = {first, first + 1, first + 2, first + 3, first + 4, first + 5};
        indices.insert(indices.end(), six, six + 6);
        *triangles += 2;
    }

    // Most triangles a frame holds need no cutting: textured, on the software filler, inside
    // the target and inside the texture's first repeat, and small. Queues such a triangle as
    // the general path below would (straight to push) and says so; false queues nothing. Each
    // corner is checked on its own, so that a coordinate that is not a number fails here.
    bool pushPlain(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c) {
        if (!textured || !software) return false;
        auto onTexture = [](const SDL_Vertex& v) {
            return v.tex_coord.x >= 0 && v.tex_coord.x <= 1 && v.tex_coord.y >= 0 && v.tex_coord.y <= 1;
        };
        if (!(inside(a) && inside(b) && inside(c) && onTexture(a) && onTexture(b) && onTexture(c))) return false;
        if (most(a.position.x, b.position.x, c.position.x) - least(a.position.x, b.position.x, c.position.x) > kLargestSoftwareSpan ||
            most(a.position.y, b.position.y, c.position.y) - least(a.position.y, b.position.y, c.position.y) > kLargestSoftwareSpan ||
            (most(a.tex_coord.x, b.tex_coord.x, c.tex_coord.x) - least(a.tex_coord.x, b.tex_coord.x, c.tex_coord.x)) * texelsWide > kLargestSoftwareSpan ||
            (most(a.tex_coord.y, b.tex_coord.y, c.tex_coord.y) - least(a.tex_coord.y, b.tex_coord.y, c.tex_coord.y)) * texelsHigh > kLargestSoftwareSpan ||
            !texelProductFits(a, b, c))
            return false;
        push(a, b, c);
        return true;
    }

    static bool inside(const SDL_Vertex& v) {
        return v.position.x >= 0 && v.position.x <= kScreenWidth && v.position.y >= 0 &&
               v.position.y <= kScreenHeight;
    }

    float span(const SDL_Vertex& a, const SDL_Vertex& b) const {
        float m = std::max(std::fabs(a.position.x - b.position.x), std::fabs(a.position.y - b.position.y));
        if (textured)
            m = std::max({m, std::fabs(a.tex_coord.x - b.tex_coord.x) * texelsWide,
                          std::fabs(a.tex_coord.y - b.tex_coord.y) * texelsHigh});
        return m;
    }

    // SDL's software filler finds a texel as (w0 * ds0 + w1 * ds1 + s2 * area) / area, the
    // last product in 32 bits: s2, the third corner's texel coordinate, times four times the
    // cross product of the corners in pixels. Past 2^31 it wraps and the filler reads far
    // outside the texture; a large texture's far texels reach that with triangles well
    // inside kLargestSoftwareSpan (a 256 x 256 half-square at texel 4096).
    bool texelProductFits(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c) const {
        const double cross = std::fabs((static_cast<double>(b.position.x) - a.position.x) * (c.position.y - a.position.y) -
                                       (static_cast<double>(b.position.y) - a.position.y) * (c.position.x - a.position.x));
        const double mostU = most(a.tex_coord.x, b.tex_coord.x, c.tex_coord.x) * (texelsWide + 1.0);
        const double mostV = most(a.tex_coord.y, b.tex_coord.y, c.tex_coord.y) * (texelsHigh + 1.0);
        // A margin for SDL's truncation of the corners to its half-pixel grid.
        return 4.0 * (cross + 4.0 * 800.0) * (std::max(mostU, mostV) + 1.0) < 2.0e9;
    }

    // Halves along the longest side until every side spans at most kLargestSoftwareSpan and
    // the filler's texel arithmetic fits its integers.
    void pushSmall(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c) {
        // Most triangles are small: their bounds say so without measuring each side.
        auto extent = [&](float SDL_FPoint::*axis, bool uv) {
            const float p = (uv ? a.tex_coord : a.position).*axis, q = (uv ? b.tex_coord : b.position).*axis,
                        r = (uv ? c.tex_coord : c.position).*axis;
            return most(p, q, r) - least(p, q, r);
        };
        const bool fits = !textured || !software || texelProductFits(a, b, c);
        if (!software ||
            (fits && extent(&SDL_FPoint::x, false) <= kLargestSoftwareSpan && extent(&SDL_FPoint::y, false) <= kLargestSoftwareSpan &&
             (!textured || (extent(&SDL_FPoint::x, true) * texelsWide <= kLargestSoftwareSpan &&
                            extent(&SDL_FPoint::y, true) * texelsHigh <= kLargestSoftwareSpan)))) {
            push(a, b, c);
            return;
        }
        const SDL_Vertex* t[3] = {&a, &b, &c};
        int longest = 0;
        float widest = 0;
        for (int i = 0; i < 3; ++i) {
            const float s = span(*t[i], *t[(i + 1) % 3]);
            if (s > widest) widest = s, longest = i;
        }
        if (widest <= kLargestSoftwareSpan && fits) {
            push(a, b, c);
            return;
        }
        const SDL_Vertex& p = *t[longest];
        const SDL_Vertex& q = *t[(longest + 1) % 3];
        const SDL_Vertex& o = *t[(longest + 2) % 3];
        const SDL_Vertex m = mix(p, q, 0.5f);
        pushSmall(p, m, o);
        pushSmall(m, q, o);
    }

    void pushPolygon(const std::vector<SDL_Vertex>& poly) {
        for (size_t i = 1; i + 1 < poly.size(); ++i) pushSmall(poly[0], poly[i], poly[i + 1]);
    }

    // The polygon clipped to the target, when it reaches outside it (software only: the
    // filler mishandles what lies far outside; other renderers clip for themselves).
    void pushClipped(const std::vector<SDL_Vertex>& poly) {
        bool allInside = true;
        for (const SDL_Vertex& v : poly) allInside = allInside && inside(v);
        if (allInside || !software) {
            pushPolygon(poly);
            return;
        }
        std::vector<SDL_Vertex> a = poly, b;
        clipPolygon(a, &b, [](const SDL_Vertex& v) { return v.position.x; });
        clipPolygon(b, &a, [](const SDL_Vertex& v) { return kScreenWidth - v.position.x; });
        clipPolygon(a, &b, [](const SDL_Vertex& v) { return v.position.y; });
        clipPolygon(b, &a, [](const SDL_Vertex& v) { return kScreenHeight - v.position.y; });
        if (a.size() >= 3) pushPolygon(a);
    }

    void operator()(SDL_Vertex a, SDL_Vertex b, SDL_Vertex c) {
        // A position or texture coordinate that is not a number (a scale of 0 inverted, an
        // overflow) places the triangle nowhere, and SDL's filler would index texels with it.
        // So does one reaching farther than floats place a pixel (2^24): where it crosses the
        // screen cannot be told, and drawing nothing is as sound as any guess.
        auto finite = [this](const SDL_Vertex& v) {
            constexpr float kFarthest = 16777216.0f;
            return std::fabs(v.position.x) < kFarthest && std::fabs(v.position.y) < kFarthest &&
                   (!textured || (std::isfinite(v.tex_coord.x) && std::isfinite(v.tex_coord.y)));
        };
        if (!finite(a) || !finite(b) || !finite(c)) return;
        if (textured) {
            // Direct3D wraps; SDL refuses a whole call with a coordinate outside [0, 1]. A
            // triangle inside one repeat moves to the first; one that spans several is cut.
            const float u0 = least(a.tex_coord.x, b.tex_coord.x, c.tex_coord.x);
            const float u1 = most(a.tex_coord.x, b.tex_coord.x, c.tex_coord.x);
            const float v0 = least(a.tex_coord.y, b.tex_coord.y, c.tex_coord.y);
            const float v1 = most(a.tex_coord.y, b.tex_coord.y, c.tex_coord.y);
            if (!(u0 >= 0 && u1 <= 1 && v0 >= 0 && v1 <= 1)) {
                if (!std::isfinite(u0) || !std::isfinite(u1) || !std::isfinite(v0) || !std::isfinite(v1))
                    return;
                const float fu = std::floor(u0), fv = std::floor(v0);
                // At most 64 repeats each way are drawn; Direct3D would draw them all.
                const float lastU = std::min(std::ceil(u1), fu + 64), lastV = std::min(std::ceil(v1), fv + 64);
                for (float cu = fu; cu < lastU; ++cu) {
                    for (float cv = fv; cv < lastV; ++cv) {
                        polygon = {a, b, c};
                        if (cu > u0 || cu + 1 < u1) {
                            clipPolygon(polygon, &clipped, [cu](const SDL_Vertex& v) { return v.tex_coord.x - cu; });
                            clipPolygon(clipped, &polygon, [cu](const SDL_Vertex& v) { return cu + 1 - v.tex_coord.x; });
                        }
                        if (cv > v0 || cv + 1 < v1) {
                            clipPolygon(polygon, &clipped, [cv](const SDL_Vertex& v) { return v.tex_coord.y - cv; });
                            clipPolygon(clipped, &polygon, [cv](const SDL_Vertex& v) { return cv + 1 - v.tex_coord.y; });
                        }
                        if (polygon.size() < 3) continue;
                        for (SDL_Vertex& v : polygon) {
                            v.tex_coord.x = std::clamp(v.tex_coord.x - cu, 0.0f, 1.0f);
                            v.tex_coord.y = std::clamp(v.tex_coord.y - cv, 0.0f, 1.0f);
                        }
                        pieces = polygon;
                        pushClipped(pieces);
                    }
                }
                return;
            }
        }
        if (!software || (inside(a) && inside(b) && inside(c))) {
            pushSmall(a, b, c);
            return;
        }
        polygon = {a, b, c};
        pushClipped(polygon);
    }
};

}  // namespace

void queueTriangle(Batch& batch, const TriangleCut& cut, const SDL_Vertex& a, const SDL_Vertex& b,
                   const SDL_Vertex& c) {
    TriangleSink sink{batch.vertices, batch.indices, batch.polygon, batch.clipped, batch.pieces, cut.textured,
                      cut.software, cut.texelsWide, cut.texelsHigh, cut.triangles, cut.reach, batch.spreadMemo};
    if (!sink.pushPlain(a, b, c)) sink(a, b, c);
}

void queueQuadTriangles(Batch& batch, const TriangleCut& cut, const SDL_Vertex* q) {
    TriangleSink sink{batch.vertices, batch.indices, batch.polygon, batch.clipped, batch.pieces, cut.textured,
                      cut.software, cut.texelsWide, cut.texelsHigh, cut.triangles, cut.reach, batch.spreadMemo};
    if (sink.textured && sink.software) {
        // Bounds of all six corners hold each triangle's: when they pass pushPlain's checks,
        // each triangle passes them too, and both go in together (pushQuad). A triangle's
        // cross product is at most twice the bounds' area; four times leaves room for rounding.
        float x0 = q[0].position.x, x1 = x0, y0 = q[0].position.y, y1 = y0;
        float u0 = q[0].tex_coord.x, u1 = u0, v0 = q[0].tex_coord.y, v1 = v0;
        bool plain = true;
        for (int i = 0; i < 6; ++i) {
            const SDL_Vertex& v = q[i];
            plain = plain && TriangleSink::inside(v) && v.tex_coord.x >= 0 && v.tex_coord.x <= 1 &&
                    v.tex_coord.y >= 0 && v.tex_coord.y <= 1;
            x0 = std::min(x0, v.position.x), x1 = std::max(x1, v.position.x);
            y0 = std::min(y0, v.position.y), y1 = std::max(y1, v.position.y);
            u0 = std::min(u0, v.tex_coord.x), u1 = std::max(u1, v.tex_coord.x);
            v0 = std::min(v0, v.tex_coord.y), v1 = std::max(v1, v.tex_coord.y);
        }
        if (plain && x1 - x0 <= kLargestSoftwareSpan && y1 - y0 <= kLargestSoftwareSpan &&
            (u1 - u0) * sink.texelsWide <= kLargestSoftwareSpan && (v1 - v0) * sink.texelsHigh <= kLargestSoftwareSpan) {
            const double cross = 4.0 * (static_cast<double>(x1) - x0) * (static_cast<double>(y1) - y0);
            const double mostU = u1 * (sink.texelsWide + 1.0), mostV = v1 * (sink.texelsHigh + 1.0);
            if (4.0 * (cross + 4.0 * 800.0) * (std::max(mostU, mostV) + 1.0) < 2.0e9) {
                sink.pushQuad(q);
                return;
            }
        }
    }
    if (!sink.pushPlain(q[0], q[1], q[2])) sink(q[0], q[1], q[2]);
    if (!sink.pushPlain(q[3], q[4], q[5])) sink(q[3], q[4], q[5]);
}

}  // namespace platform::gfx
