// The one-quad polygon batch every drawn node owns, and the engine's 2D render state:
// pixels of the 800 x 600 screen, origin bottom-left, y up, alpha blending on.
#pragma once

#include <array>
#include <cstdint>

#include "platform/Gfx.h"

namespace brindle {

using Vertex2D = platform::gfx::Vertex;

struct QuadSlot {
    int firstVertex = -1;
    Vertex2D* quadVertices = nullptr;
};

class DrawArray {
public:
    virtual void draw() = 0;
    virtual ~DrawArray() = default;
};

class PoligonBufferArray2D : public DrawArray {
public:
    PoligonBufferArray2D();
    ~PoligonBufferArray2D() override = default;
    PoligonBufferArray2D(const PoligonBufferArray2D&) = delete;  // slotTable points into slots
    PoligonBufferArray2D& operator=(const PoligonBufferArray2D&) = delete;

    // Takes the next quad: six zeroed vertices. Null once the batch is full.
    QuadSlot* allocQuad();
    // Applies the 2D state and draws every allocated quad with the texture bound by the caller.
    void draw() override;
    // What a node's draw does instead: a one-quad batch joins the run of quads drawn one after
    // another with the same texture, which reaches the device as one drawQuads call (see
    // flushQueuedQuads); any other batch flushes the run, binds texture and draws.
    void queue(platform::gfx::Texture* texture);

    // Every batch holds one quad, so its arrays live inside it: one block a node, not four.
    static constexpr int kQuads = 1;
    int quadCapacity = kQuads;
    int vertexCapacity = 6 * kQuads;
    int vertexCount = 0;
    std::array<Vertex2D, 6 * kQuads> vertexArray{};
    std::array<QuadSlot*, kQuads> slotTable{};
    std::array<QuadSlot, kQuads> slots;
};

void apply2DRenderState();

// Draws the queued run of quads with the 2D state and its texture, as each quad's own
// setTexture and draw() would have in turn. Whatever draws other than through queue flushes
// the run first (a label, the end of the tree), so that the frame keeps its drawing order.
void flushQueuedQuads();

// The 2D projection: (x, y) in screen pixels to clip space.
extern const glm::mat4 kProjection2D;

}  // namespace brindle
