// Inside platform/ only: what a backend that takes vertices to window pixels itself does the
// same as every other such backend, so that their pictures agree.
#pragma once

#include <cmath>

#include <glm/mat4x4.hpp>

#include "platform/Gfx.h"

namespace platform::gfx {

// Positions are snapped to 1/256 pixel, as Direct3D hardware snaps to its sub-pixel grid: a
// rasteriser that floors positions would otherwise move a whole column for 99.99996 (a
// half-pixel edge after float round-off). Adding and taking away 1.5 * 2^23 rounds to the
// nearest whole number for magnitudes below 2^22, without a library call.
inline float snap(float v) {
    const float scaled = v * 256.0f;
    if (!(std::fabs(scaled) < 4194304.0f)) return v;
    constexpr float kRound = 12582912.0f;
    return ((scaled + kRound) - kRound) * (1.0f / 256.0f);
}

// The vertices of triangle t of a list or a strip, wound as Direct3D winds them.
inline void triangleCorners(Primitive type, int t, int* i0, int* i1, int* i2) {
    if (type == Primitive::TriangleList) {
        *i0 = 3 * t, *i1 = 3 * t + 1, *i2 = 3 * t + 2;
    } else if (t % 2 == 0) {
        *i0 = t, *i1 = t + 1, *i2 = t + 2;
    } else {  // odd strip triangles are wound the other way round
        *i0 = t + 1, *i1 = t, *i2 = t + 2;
    }
}

// Clip space to window pixels (pixel centres pixelCentre from Direct3D's) folded into the
// combined matrix m when w does not depend on the vertex (every orthographic projection):
// then x = screen[0] . (x, y, z, 1), y = screen[1] . (x, y, z, 1), and true. False, with
// screen left alone, when the projection is not affine.
inline bool foldToScreen(const glm::mat4& m, float pixelCentre, float (&screen)[2][4]) {
    if (!(m[0][3] == 0 && m[1][3] == 0 && m[2][3] == 0 && m[3][3] != 0)) return false;
    const float w = m[3][3];
    const float sx = 0.5f * kScreenWidth / w, sy = -0.5f * kScreenHeight / w;
    for (int c = 0; c < 3; ++c) {
        screen[0][c] = m[c][0] * sx;
        screen[1][c] = m[c][1] * sy;
    }
    screen[0][3] = m[3][0] * sx + 0.5f * kScreenWidth + pixelCentre;
    screen[1][3] = m[3][1] * sy + 0.5f * kScreenHeight + pixelCentre;
    return true;
}

}  // namespace platform::gfx
