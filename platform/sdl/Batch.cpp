// Batching: draws of one texture and state queued for one SDL_RenderGeometry. A submission is
// culled, reads a level of about its drawn size, goes unblended where that shows the same
// pixels, and is queued as rectangle copies (Rectangles.cpp) or cut triangles (Triangles.cpp).
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/common/Projection.h"
#include "platform/sdl/Device.h"
#include "platform/sdl/Triangles.h"
#include "platform/sdl/Vertices.h"

namespace platform::gfx {

void Batch::hold(size_t firstVertex, size_t firstIndex) {
    heldVertices.assign(vertices.begin() + static_cast<std::ptrdiff_t>(firstVertex), vertices.end());
    heldIndices.assign(indices.begin() + static_cast<std::ptrdiff_t>(firstIndex), indices.end());
    for (int& i : heldIndices) i -= static_cast<int>(firstVertex);
    vertices.resize(firstVertex);
    indices.resize(firstIndex);
}

void Batch::takeHeld() {
    vertices.swap(heldVertices);
    indices.swap(heldIndices);
}

void Device::flush() {
    Batch& b = impl_->batch;
    if (b.indices.empty()) return;
    if (rasterizing_) {
        SDL_Renderer* r = impl_->renderer;
        // The software renderer blends untextured triangles whatever the texture says, so the
        // draw blend mode always follows the batch's state.
        if (impl_->drawBlendMode != b.blendMode) {
            SDL_SetRenderDrawBlendMode(r, static_cast<SDL_BlendMode>(b.blendMode));
            impl_->drawBlendMode = b.blendMode;
        }
        SDL_RenderGeometry(r, b.texture, b.vertices.data(), static_cast<int>(b.vertices.size()),
                           b.indices.data(), static_cast<int>(b.indices.size()));
    }
    ++stats_.submissions;
    b.vertices.clear();
    b.indices.clear();
}

void Device::Impl::queueProjected(Device& d, Primitive type, int primitiveCount) {
    double screenArea = 0, texelArea = 0;
    if (!cull(d, type, primitiveCount, &screenArea, &texelArea)) return;
    const Level level = chooseLevel(d, screenArea, texelArea);
    startRun(d, level);
    trackReach(d, level);
    const size_t firstVertex = batch.vertices.size(), firstIndex = batch.indices.size();
    queueKept(d, level);
    if (level.texture) settleLevelModes(d, level, firstVertex, firstIndex);
    if (!d.batching_) d.flush();
}

void Device::Impl::queueQuads(Device& d, const Vertex* vertices, int quadCount) {
    Batch& b = batch;
    // What queueProjected does for each quad, with what no quad changes taken once: nothing
    // is culled, the level is the texture's first (nearest filtering measures no area), and
    // the run starts with the first quad (the level modes' flushes keep texture and blending).
    b.projected.resize(6);
    b.kept.assign({0, 1, 2, 3, 4, 5});
    const Level level = chooseLevel(d, 0, 0);
    startRun(d, level);
    // What queueKept takes for each quad, the same for the whole run.
    const bool textured = level.texture != nullptr;
    const float wide = static_cast<float>(level.width), high = static_cast<float>(level.height);
    const float sdlWidth = wide + (texelEdgeQuirk ? 1.0f : 0.0f);
    const float sdlHeight = high + (texelEdgeQuirk ? 1.0f : 0.0f);
    // Both cuts made now: one changed for each quad stalls its reading until the change lands.
    const TriangleCut cut{textured, texelEdgeQuirk, wide, high, &d.stats_.triangles, nullptr};
    const TriangleCut trackedCut{textured, texelEdgeQuirk, wide, high, &d.stats_.triangles, &b.reach};
    const float(&s)[2][4] = screen;
    auto project = [&s](const Vertex& v) {
        SDL_Vertex out;
        projectAffine(s, v, &out.position.x, &out.position.y);
        out.color = toSdl(v.diffuse);
        out.tex_coord.x = v.u;
        out.tex_coord.y = v.v;
        return out;
    };
    SDL_Vertex* p = b.projected.data();
    for (int q = 0; q < quadCount; ++q) {
        const Vertex* v = vertices + 6 * static_cast<size_t>(q);
        // A quad's second triangle mostly repeats two corners of the first. The repeated ones
        // are copied from values, not read back from p just after being written in pieces.
        const SDL_Vertex rightTop = project(v[1]), leftBottom = project(v[2]);
        p[0] = project(v[0]);
        p[1] = rightTop;
        p[2] = leftBottom;
        p[3] = project(v[3]);
        p[4] = std::memcmp(&v[4], &v[2], sizeof(Vertex)) == 0 ? leftBottom : project(v[4]);
        p[5] = std::memcmp(&v[5], &v[1], sizeof(Vertex)) == 0 ? rightTop : project(v[5]);
        trackReach(d, level);
        const size_t firstVertex = b.vertices.size(), firstIndex = b.indices.size();
        // queueKept of the six corners: the rectangle path, else each triangle.
        if (b.addRectangle(p[0], p[1], p[2], p[3], p[4], p[5], textured, d.alphaBlend_, wide, high, sdlWidth, sdlHeight)) {
            ++d.stats_.rectangles;
        } else {
            queueQuadTriangles(b, b.reach.tracking ? trackedCut : cut, p);
        }
        if (level.texture) settleLevelModes(d, level, firstVertex, firstIndex);
    }
}

bool Device::Impl::cull(const Device& d, Primitive type, int primitiveCount, double* screenArea,
                        double* texelArea) {
    Batch& b = batch;
    b.kept.clear();
    const bool measure = d.texture_ && d.filter_ == Filter::Linear;
    for (int t = 0; t < primitiveCount; ++t) {
        int i0, i1, i2;
        triangleCorners(type, t, &i0, &i1, &i2);
        const SDL_Vertex &va = b.projected[i0], &vb = b.projected[i1], &vc = b.projected[i2];
        // y runs downwards on screen: a positive cross product is a clockwise triangle.
        const float cross = (vb.position.x - va.position.x) * (vc.position.y - va.position.y) -
                            (vb.position.y - va.position.y) * (vc.position.x - va.position.x);
        if (d.cullMode_ == CullMode::CounterClockwise && cross < 0) continue;
        if (d.cullMode_ == CullMode::Clockwise && cross > 0) continue;
        if (measure) {
            *screenArea += std::fabs(cross) * 0.5;
            const float uvCross = (vb.tex_coord.x - va.tex_coord.x) * (vc.tex_coord.y - va.tex_coord.y) -
                                  (vb.tex_coord.y - va.tex_coord.y) * (vc.tex_coord.x - va.tex_coord.x);
            *texelArea += std::fabs(uvCross) * 0.5 * d.texture_->width() * d.texture_->height();
        }
        b.kept.push_back(i0);
        b.kept.push_back(i1);
        b.kept.push_back(i2);
    }
    return !b.kept.empty();
}

Device::Impl::Level Device::Impl::chooseLevel(const Device& d, double screenArea, double texelArea) const {
    Level level;
    Texture* texture = d.texture_;
    if (!texture) return level;
    // Minified linear drawing reads a box-filtered level of about the drawn size, so that
    // scaled-down text stays smooth on every renderer, the software one included.
    if (d.filter_ == Filter::Linear && screenArea > 0 && texelArea > screenArea) {
        const double scale = std::sqrt(screenArea / texelArea);
        level.index = static_cast<int>(std::floor(std::log2(1.0 / scale)));
        int maxLevel = 0;
        for (int s = std::min(texture->width(), texture->height()); s > 1; s /= 2) ++maxLevel;
        level.index = std::clamp(level.index, 0, maxLevel);
    }
    level.texture = Texture::Impl::level(*texture, level.index);
    level.width = std::max(1, texture->width() >> level.index);
    level.height = std::max(1, texture->height() >> level.index);
    return level;
}

void Device::Impl::startRun(Device& d, const Level& level) {
    const int drawMode = d.alphaBlend_ ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE;
    if (level.texture != batch.texture || drawMode != batch.blendMode) {
        d.flush();
        batch.texture = level.texture;
        batch.blendMode = drawMode;
    }
}

// With every vertex's alpha at 255 and every texel read opaque, blending gives exactly the
// source (SDL blends dst = src + (255 - srcA) * dst / 255), and unblended the software
// renderer copies rows instead of mixing pixels: an 800 x 600 copy took 0.72 ms blended and
// 0.30 ms unblended, twice as large 3.3 ms and 0.72 ms. Only level 0 qualifies (smaller ones
// mix the picture's edge with the padding), and only into the back buffer (or a window drawn
// as one): its format (RGB888) is never the textures' (ARGB8888), so SDL scales through the
// same generated blitter either way, where a surface of the textures' own format would be
// stretched unblended by other rules. The coordinates must lie on the picture (no wrapping,
// none of the padding); what SDL then reads is checked as the draws are queued.
void Device::Impl::trackReach(const Device& d, const Level& level) {
    Batch& b = batch;
    b.reach = Reach{};
    const Texture* texture = d.texture_;
    if (!level.texture || level.index != 0 || !d.alphaBlend_ || !texelEdgeQuirk || !(target || drawsIntoWindow) ||
        texture->opaqueWidth() <= 0)
        return;
    const float uMost = static_cast<float>(texture->opaqueWidth()) / static_cast<float>(level.width);
    const float vMost = static_cast<float>(texture->opaqueHeight()) / static_cast<float>(level.height);
    b.reach.tracking = true;
    for (size_t i = 0; i < b.projected.size() && b.reach.tracking; ++i) {
        const SDL_Vertex& v = b.projected[i];
        b.reach.tracking = v.color.a == 255 && v.tex_coord.x >= 0 && v.tex_coord.x <= uMost &&
                           v.tex_coord.y >= 0 && v.tex_coord.y <= vMost;
    }
}

void Device::Impl::queueKept(Device& d, const Level& level) {
    Batch& b = batch;
    const bool textured = level.texture != nullptr;
    const float wide = static_cast<float>(level.width), high = static_cast<float>(level.height);
    // The size SDL divides texture coordinates by: the software renderer's levels are stored
    // one texel wider and taller (see Texture::Impl::level).
    const float sdlWidth = wide + (texelEdgeQuirk ? 1.0f : 0.0f);
    const float sdlHeight = high + (texelEdgeQuirk ? 1.0f : 0.0f);
    const TriangleCut cut{textured, texelEdgeQuirk, wide, high, &d.stats_.triangles,
                          b.reach.tracking ? &b.reach : nullptr};
    const size_t kept = b.kept.size();
    for (size_t k = 0; k < kept; k += 3) {
        const SDL_Vertex& a = b.projected[b.kept[k]];
        const SDL_Vertex& v1 = b.projected[b.kept[k + 1]];
        const SDL_Vertex& v2 = b.projected[b.kept[k + 2]];
        if (k + 6 <= kept &&
            b.addRectangle(a, v1, v2, b.projected[b.kept[k + 3]], b.projected[b.kept[k + 4]],
                           b.projected[b.kept[k + 5]], textured, d.alphaBlend_, wide, high, sdlWidth, sdlHeight)) {
            ++d.stats_.rectangles;
            k += 3;
            continue;
        }
        queueTriangle(b, cut, a, v1, v2);
    }
}

// Mirrored copies keep blending: unblended, SDL draws them through a mask in three passes (an
// 800 x 600 copy took 11.4 ms against 1.7 ms blended).
void Device::Impl::settleLevelModes(Device& d, const Level& level, size_t firstVertex, size_t firstIndex) {
    const Reach& r = batch.reach;
    const Texture* texture = d.texture_;
    const bool unblended = r.tracking && !r.mirrored && r.right <= static_cast<float>(texture->opaqueWidth()) &&
                           r.bottom <= static_cast<float>(texture->opaqueHeight());
    const bool blend = d.alphaBlend_ && !unblended;
    const int mode = (blend ? 1 : 0) | (d.filter_ == Filter::Linear ? 2 : 0);
    int& given = texture->impl().levelModes[level.index];
    if (given != mode) {
        // The draws queued before this one keep the modes they were queued with.
        batch.hold(firstVertex, firstIndex);
        d.flush();
        batch.takeHeld();
        SDL_SetTextureBlendMode(level.texture, blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
        SDL_SetTextureScaleMode(level.texture, d.filter_ == Filter::Linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
        given = mode;
    }
    if (unblended) ++d.stats_.unblended;
}

}  // namespace platform::gfx
