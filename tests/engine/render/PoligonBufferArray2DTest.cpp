// The one-quad batch: its first quad and the 2D projection onto the 800 x 600 screen.
#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "engine/render/PoligonBufferArray2D.h"
#include "support/Support.h"

namespace {

using testing_support::HeadlessEngine;

// Checks that a batch hands out one zeroed quad of six vertices starting at vertex 0, then returns
// null, and that the 2D projection maps screen corners to clip space.
TEST(PoligonBufferArray2D, FreshQuadIsZeroAndTheBatchIsFullAfterOne) {
    HeadlessEngine engine;
    brindle::PoligonBufferArray2D batch;
    brindle::QuadSlot* slot = batch.allocQuad();
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->firstVertex, 0);
    for (int i = 0; i < 6; ++i) {
        const auto& v = slot->quadVertices[i];
        EXPECT_EQ(v.x, 0);
        EXPECT_EQ(v.diffuse, 0u);
        EXPECT_EQ(v.u, 0);
    }
    EXPECT_EQ(batch.vertexCount, 6);
    EXPECT_EQ(batch.allocQuad(), nullptr);
}

// Bottom-left origin with y up: x / 400 - 1 and y / 300 - 1, so (400, 300) lands on (0, 0). Depth
// is not checked.
TEST(PoligonBufferArray2D, ProjectionMapsCornersOfTheScreen) {
    const glm::mat4& p = brindle::kProjection2D;
    const glm::vec4 corners[] = {{0, 0, 0, 1}, {800, 600, 0, 1}, {400, 300, 0, 1}};
    const glm::vec2 clip[] = {{-1, -1}, {1, 1}, {0, 0}};
    for (int i = 0; i < 3; ++i) {
        const glm::vec4 c = p * corners[i];
        EXPECT_NEAR(c.x, clip[i].x, 1e-6);
        EXPECT_NEAR(c.y, clip[i].y, 1e-6);
    }
}

}  // namespace
