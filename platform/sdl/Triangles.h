// Inside platform/sdl only: one triangle into the batch, cut so that SDL can draw it.
#pragma once

#include "platform/sdl/Device.h"

namespace platform::gfx {

// How the submission being queued is drawn.
struct TriangleCut {
    bool textured = false;
    bool software = false;  // SDL's software filler: clipped to the target and kept small
    float texelsWide = 1, texelsHigh = 1;  // of the level drawn
    int* triangles = nullptr;  // counts the triangles queued
    Reach* reach = nullptr;    // null unless the reads are tracked
};

// Texture coordinates brought into [0, 1] (wrapping: a triangle that spans several repeats
// is cut at each), and for the software filler clipped to the target and halved until it
// is small enough; the pieces go into the batch.
void queueTriangle(Batch& batch, const TriangleCut& cut, const SDL_Vertex& a, const SDL_Vertex& b,
                   const SDL_Vertex& c);

// Both triangles of a quad of six corners, 0-1-2 and 3-4-5, each as queueTriangle queues it.
void queueQuadTriangles(Batch& batch, const TriangleCut& cut, const SDL_Vertex* quad);

}  // namespace platform::gfx
