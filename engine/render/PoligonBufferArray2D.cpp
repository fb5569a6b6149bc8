// The one-quad batch and the 2D render state. Batches are touched only by the drawing thread,
// so they take no lock.
#include "engine/render/PoligonBufferArray2D.h"

#include "engine/render/Colors.h"
#include "engine/render/GraphicsDevice.h"

namespace brindle {

// Rows of the row-vector matrix, stored as glm columns: (x, y) -> (x/400 - 1, y/300 - 1).
const glm::mat4 kProjection2D{
    glm::vec4(0.0025f, 0.0f, 0.0f, 0.0f),
    glm::vec4(0.0f, 0.0033333334f, 0.0f, 0.0f),
    glm::vec4(0.0f, 0.0f, 1.0f, 0.0f),
    glm::vec4(-1.0f, -1.0f, 0.0f, 1.0f),
};

PoligonBufferArray2D::PoligonBufferArray2D() {
    for (int i = 0; i < quadCapacity; ++i) slotTable[i] = &slots[i];
}

QuadSlot* PoligonBufferArray2D::allocQuad() {
    if (vertexCount + 6 > vertexCapacity) return nullptr;
    QuadSlot* slot = slotTable[vertexCount / 6];
    slot->firstVertex = vertexCount;
    slot->quadVertices = &vertexArray[vertexCount];
    for (int i = 0; i < 6; ++i) slot->quadVertices[i] = Vertex2D{};
    vertexCount += 6;
    return slot;
}

void PoligonBufferArray2D::draw() {
    apply2DRenderState();
    if (vertexCount != 0)
        device->draw(platform::gfx::Primitive::TriangleList, vertexArray.data(), vertexCount / 3);
}

namespace {

// The run being queued: its texture and its quads' vertices, six a quad, copied as they come
// so that a node changed before the flush still shows what it was when it drew.
struct QuadRun {
    platform::gfx::Texture* texture = nullptr;
    std::vector<Vertex2D> vertices;
};
QuadRun run;

}  // namespace

void PoligonBufferArray2D::queue(platform::gfx::Texture* texture) {
    if (vertexCount != 6) {
        flushQueuedQuads();
        device->setTexture(texture);
        draw();
        return;
    }
    if (texture != run.texture) {
        flushQueuedQuads();
        run.texture = texture;
    }
    run.vertices.insert(run.vertices.end(), vertexArray.begin(), vertexArray.begin() + 6);
}

void flushQueuedQuads() {
    if (run.vertices.empty()) return;
    device->setTexture(run.texture);
    apply2DRenderState();
    device->drawQuads(run.vertices.data(), static_cast<int>(run.vertices.size() / 6));
    run.vertices.clear();
}

void apply2DRenderState() {
    using platform::gfx::TransformState;
    device->setTransform(TransformState::Projection, kProjection2D);
    device->setTransform(TransformState::View, IdentityMatrix);
    device->setTransform(TransformState::World, IdentityMatrix);
    // Lighting and the depth test have no counterpart on this device: vertices carry their
    // colour and later draws cover earlier ones.
    device->setCullMode(platform::gfx::CullMode::None);
    device->setAlphaBlend(true);
    device->setTextureFilter(platform::gfx::Filter::Nearest);
}

}  // namespace brindle
