// Inside platform/ only: the smaller levels a texture's linearly filtered, minified drawing
// reads, made the same way on every backend.
#pragma once

#include <cstdint>
#include <vector>

namespace platform::gfx {

// Halves a level of w x h texels with a 2 x 2 box filter weighted by alpha, so that
// transparent texels do not darken the edges of what they surround. A side of 1 stays 1.
std::vector<uint32_t> halve(const uint32_t* src, int w, int h, int* outW, int* outH);

}  // namespace platform::gfx
