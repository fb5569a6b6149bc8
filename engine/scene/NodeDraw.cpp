// Node drawing: world states composed from the parent's, quads rebuilt only when dirty,
// children drawn after their parent in ascending z.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/render/PoligonBufferArray2D.h"
#include "engine/render/Texture.h"
#include "engine/scene/Node.h"
#include "engine/render/GraphicsDevice.h"

namespace brindle {
namespace {

constexpr double kDegreesToRadians = 3.14159265358979323846 / 180.0;

uint32_t alphaByte(uint32_t color) { return color >> 24; }

}  // namespace

void sortChildrenByZ(std::vector<Node*>& children) {
    const auto byZ = [](const Node* a, const Node* b) { return a->z < b->z; };
    if (children.size() <= 32) {
        // Insertion sort: equal z keep their relative order, and the array is left sorted.
        for (size_t i = 1; i < children.size(); ++i) {
            Node* moving = children[i];
            size_t j = i;
            for (; j > 0 && byZ(moving, children[j - 1]); --j) children[j] = children[j - 1];
            children[j] = moving;
        }
    } else {
        // Most frames find the array sorted by the previous draw.
        if (!std::is_sorted(children.begin(), children.end(), byZ))
            std::stable_sort(children.begin(), children.end(), byZ);
    }
}

void Node::draw(const WorldState& p, uint32_t flags) {
    if ((flags & TransformChanged) || transformDirty) {
        flags |= TransformChanged;
        transformDirty = false;
        colorDirty = false;
        composeWorldState(p);
    }
    if ((flags & ColorChanged) || colorDirty) {
        if (quad && quad->quadVertices) {
            // The parent's alpha reaches the vertices only here, not in the transform step.
            const auto k = static_cast<uint32_t>(static_cast<float>(alphaByte(color)) * p.alpha);
            const uint32_t diffuse = (k << 24) | (color & 0x00FFFFFFu);
            for (int i = 0; i < 6; ++i) quad->quadVertices[i].diffuse = diffuse;
        }
        flags |= ColorChanged;
        colorDirty = false;
    }
    if (!visible) return;
    if (batch) batch->queue(texture ? texture->deviceTexture.get() : nullptr);
    drawChildren(flags);
}

void Node::composeWorldState(const WorldState& p) {
    worldState.rotation = rotation + p.rotation;
    worldState.scaleX = scale.x * p.scaleX;
    worldState.scaleY = scale.y * p.scaleY;
    worldState.alpha = static_cast<float>(alphaByte(color)) * kByteToUnit * p.alpha;
    const float lx = position.x * p.scaleX, ly = position.y * p.scaleY;
    worldState.x = p.cos * lx - p.sin * ly + p.x;
    worldState.y = p.cos * ly + p.sin * lx + p.y;
    uint32_t bits;  // the rotation's bits (std::bit_cast is missing from the browser build's library)
    std::memcpy(&bits, &worldState.rotation, sizeof bits);
    if (!trigKnown_ || bits != trigRotationBits_) {
        const double a = static_cast<double>(worldState.rotation) * kDegreesToRadians;
        worldState.sin = static_cast<float>(std::sin(a));
        worldState.cos = static_cast<float>(std::cos(a));
        trigRotationBits_ = bits;
        trigKnown_ = true;
    }
    updateQuad();
}

void Node::drawChildren(uint32_t flags) {
    if (children.empty()) return;
    sortChildrenByZ(children);
    // A child's draw may not change this array; index so a misbehaving one cannot invalidate it.
    for (size_t i = 0; i < children.size(); ++i) children[i]->draw(worldState, flags);
}

void Node::drawTree() {
    if (children.empty()) return;
    device->setCullMode(platform::gfx::CullMode::None);
    uint32_t flags = 0;
    if (transformDirty) {
        transformDirty = false;
        flags = TransformChanged;
        const double a = static_cast<double>(rotation) * kDegreesToRadians;
        worldState = WorldState{position.x,
                                position.y,
                                rotation,
                                static_cast<float>(std::cos(a)),
                                static_cast<float>(std::sin(a)),
                                scale.x,
                                scale.y,
                                static_cast<float>(alphaByte(color)) * kByteToUnit};
        trigKnown_ = false;  // this node's sine and cosine are the root's now
    }
    sortChildrenByZ(children);
    for (size_t i = 0; i < children.size(); ++i) children[i]->draw(worldState, flags);
    flushQueuedQuads();
}

void Node::updateQuad() {
    if (!quad || !quad->quadVertices) return;
    const float w = size.x * scale.x, h = size.y * scale.y;
    const float ax = anchor.x * w, ay = anchor.y * h;
    const float left = -ax, right = w - ax, bottom = -ay, top = h - ay;
    UvRect uv;
    if (texture) uv = texture->uvRect(textureRect);
    const float uL = flippedX ? uv.uRight : uv.uLeft;
    const float uR = flippedX ? uv.uLeft : uv.uRight;
    // Four corners transformed once each; the six vertices (0-1-2 and 3-4-5: left top, right
    // top, left bottom | right bottom, left bottom, right top) share them.
    const WorldState& s = worldState;
    auto place = [&s](float cx, float cy, uint32_t diffuse, float u, float v) {
        const float sx = cx * s.scaleX, sy = cy * s.scaleY;
        return Vertex2D{sx * s.cos - sy * s.sin + s.x, sy * s.cos + sx * s.sin + s.y, 0.0f, diffuse, u, v};
    };
    const Vertex2D leftTop = place(left, top, color, uL, uv.vTop);
    const Vertex2D rightTop = place(right, top, color, uR, uv.vTop);
    const Vertex2D leftBottom = place(left, bottom, color, uL, uv.vBottom);
    const Vertex2D rightBottom = place(right, bottom, color, uR, uv.vBottom);
    Vertex2D* v = quad->quadVertices;
    v[0] = leftTop;
    v[1] = rightTop;
    v[2] = leftBottom;
    v[3] = rightBottom;
    v[4] = leftBottom;
    v[5] = rightTop;
}

}  // namespace brindle
