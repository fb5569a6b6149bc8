// The part of the graphics device every backend shares: the state it keeps, the argument
// checks and the statistics. What reaches a rasteriser is the backend's (drawTransformed,
// drawPretransformed, clearFrame, presentFrame, flush).
#include "platform/Gfx.h"

#include <cstring>

namespace platform::gfx {

// Keeps the transforms and the draw statistics, and turns away empty or out-of-range draws before
// they reach the backend. Draws from a vertex buffer pass through the pointer overload, so they
// are checked and counted there. clear begins a new count and present closes the frame; both flush
// before their own work.
void Device::setTransform(TransformState state, const glm::mat4& matrix) {
    glm::mat4& slot = transforms_[static_cast<int>(state)];
    // Compares bits, not values: 0.0 and -0.0 count as a change, and an identical matrix leaves
    // changedTransforms_ alone.
    if (std::memcmp(&slot, &matrix, sizeof(glm::mat4)) == 0) return;
    slot = matrix;
    changedTransforms_ |= 1u << static_cast<int>(state);
}

void Device::draw(Primitive type, const Vertex* vertices, int primitiveCount) {
    if (primitiveCount <= 0 || !vertices) return;
    ++stats_.draws;
    drawTransformed(type, vertices, primitiveCount);
}

void Device::draw(Primitive type, const VertexBuffer& buffer, int firstVertex, int primitiveCount) {
    // A list takes three vertices a primitive, the other types share theirs: 4 primitives need 12
    // or 6.
    const int needed = type == Primitive::TriangleList ? primitiveCount * 3 : primitiveCount + 2;
    if (firstVertex < 0 || primitiveCount <= 0 || firstVertex + needed > buffer.size()) return;
    draw(type, buffer.data() + firstVertex, primitiveCount);
}

void Device::drawQuads(const Vertex* vertices, int quadCount) {
    if (quadCount <= 0 || !vertices) return;
    stats_.draws += quadCount;
    drawTransformedQuads(vertices, quadCount);
}

void Device::drawQuadsOneByOne(const Vertex* vertices, int quadCount) {
    // Six vertices make one quad of two triangles. Calls drawTransformed directly, because
    // drawQuads counts its quads itself.
    for (int i = 0; i < quadCount; ++i) drawTransformed(Primitive::TriangleList, vertices + 6 * i, 2);
}

void Device::drawScreen(Primitive type, const ScreenVertex* vertices, int primitiveCount) {
    if (primitiveCount <= 0 || !vertices) return;
    ++stats_.draws;
    drawPretransformed(type, vertices, primitiveCount);
}

void Device::clear(uint32_t argb) {
    flush();
    stats_ = FrameStats{};
    if (rasterizing_) clearFrame(argb);
}

void Device::present() {
    flush();
    if (rasterizing_) {
        presentFrame();
    } else if (capture_) {
        frame_.clear();
        frameWidth_ = frameHeight_ = 0;
    }
    memory::handBackKept();  // a frame's burst of large blocks is over
}

void Texture::storeTexels(const uint32_t* texels, int pitch) {
    // pitch counts texels, not bytes; equal to the width, the rows are contiguous and one copy
    // does.
    if (pitch == width_)
        std::memcpy(texels_.data(), texels, sizeof(uint32_t) * texels_.size());
    else
        for (int y = 0; y < height_; ++y)
            std::memcpy(&texels_[static_cast<size_t>(y) * width_], texels + static_cast<size_t>(y) * pitch,
                        sizeof(uint32_t) * width_);
}

int powerOfTwoAtLeast(int n) {
    int p = 1;
    while (p < n) p *= 2;
    return p;
}

}  // namespace platform::gfx
