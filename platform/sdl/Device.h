// Inside platform/sdl only: what the SDL backend keeps for a device and a texture, and the
// queue of draws (the batch) the device hands SDL_RenderGeometry.
#pragma once

#include <SDL.h>

#include <string>
#include <vector>

#include "platform/Gfx.h"
#include "platform/common/Projection.h"
#include "platform/sdl/Vertices.h"

namespace platform::gfx {

// Direct3D 9 puts pixel centres on integer coordinates, SDL half a pixel further on.
constexpr float kPixelCentre = 0.5f;

// The texels of a level that SDL may read for one submission: at most [0, right) x [0, bottom)
// (SDL takes no coordinate below 0), and whether one of its copies is mirrored.
struct Reach {
    bool tracking = false;
    float right = 0, bottom = 0;
    bool mirrored = false;
};

// The last quotients the triangle path's texel spread took along one axis (Triangles.cpp).
struct SpreadMemo {
    float lo = 0, hi = 0, stretch = 1;  // lo == hi never asks for a stretch
    float texels = 0, toSdl = 1;
};

// A vertex to window pixels through the combined matrix folded to the screen (foldToScreen).
inline void projectAffine(const float (&s)[2][4], const Vertex& v, float* sx, float* sy) {
    *sx = snap(s[0][0] * v.x + s[0][1] * v.y + s[0][2] * v.z + s[0][3]);
    *sy = snap(s[1][0] * v.x + s[1][1] * v.y + s[1][2] * v.z + s[1][3]);
}

// Draws that share texture and state, queued in drawing order until something differs.
// Each quad or triangle has vertices of its own, named by indices: SDL's software renderer
// takes two triangles in a row that share two indices and span an upright rectangle as one
// copy, and only the quads the device means to be copied share them.
struct Batch {
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    SDL_Texture* texture = nullptr;
    int blendMode = SDL_BLENDMODE_NONE;
    // Scratch of one submission.
    std::vector<SDL_Vertex> projected;
    std::vector<int> kept;  // indices into projected, three a triangle, after culling
    std::vector<SDL_Vertex> polygon, clipped, pieces;
    Reach reach;  // of the submission being queued, while it may go unblended
    SpreadMemo spreadMemo[2];
    // The latest submission, set aside while the draws queued before it are flushed.
    std::vector<SDL_Vertex> heldVertices;
    std::vector<int> heldIndices;

    void hold(size_t firstVertex, size_t firstIndex);
    void takeHeld();  // once flushed

    // The rectangle path (Rectangles.cpp): two triangles that make an upright rectangle go
    // to SDL as one rectangle copy. False, queueing nothing, when they do not.
    bool addRectangle(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c, const SDL_Vertex& d,
                      const SDL_Vertex& e, const SDL_Vertex& f, bool textured, bool alphaBlend,
                      float texelsWide, float texelsHigh, float sdlWidth, float sdlHeight);
    void copyWrapped(float x0, float x1, float y0, float y1, float ul, float ur, float vt, float vb,
                     SDL_Color colour, float texelsWide, float texelsHigh, float sdlWidth,
                     float sdlHeight, int depth);
    void copy(float x0, float x1, float y0, float y1, float ul, float ur, float vt, float vb,
              SDL_Color colour, float sdlWidth, float sdlHeight);
};

struct Device::Impl {
    SDL_Renderer* renderer = nullptr;
    // SDL's software renderer spreads texture coordinates over one texel fewer than Direct3D
    // (see Texture::Impl::level); its levels are stored one texel wider and taller.
    bool texelEdgeQuirk = false;
    bool texturesStartCleared = false;  // a new SDL texture's texels are 0 (the software renderer's are)
    int drawBlendMode = -1;             // last draw blend mode given to SDL, -1 unknown
    SDL_Texture* target = nullptr;      // the 800 x 600 back buffer that present() stretches to the window
    // Drawn straight into the window: a headless one of exactly 800 x 600 whose surface is
    // RGB888, as the back buffer is. Given up for a back buffer once the window changes size.
    bool drawsIntoWindow = false;
    glm::mat4 combined{1.0f};  // projection * view * world
    float screen[2][4] = {};   // combined taken on to window pixels, when it is affine
    bool affine = true;
    Batch batch;

    ~Impl();
    void makeBackBuffer();  // the 800 x 600 target, bound; none when SDL cannot make one
    void takeTransforms(Device& device);  // combined and screen from the matrices that changed
    // A run of quads, each queued as its own draw would be, with the state the quick path
    // takes (affine, no culling, nearest filtering, batching): the level and the run are
    // chosen once, the quads' shared corners projected once (Batch.cpp).
    void queueQuads(Device& device, const Vertex* vertices, int quadCount);

    // One draw into the batch: vertices projected to window pixels by project, then culled,
    // cut for SDL and queued (Batch.cpp).
    template <class V, class Project>
    void submit(Device& device, Primitive type, const V* vertices, int primitiveCount, Project project) {
        const int inputCount = type == Primitive::TriangleList ? primitiveCount * 3 : primitiveCount + 2;
        batch.projected.resize(inputCount);
        for (int i = 0; i < inputCount; ++i) {
            const V& v = vertices[i];
            SDL_Vertex& out = batch.projected[i];
            project(v, &out.position.x, &out.position.y);
            out.color = toSdl(v.diffuse);
            out.tex_coord.x = v.u;
            out.tex_coord.y = v.v;
        }
        queueProjected(device, type, primitiveCount);
    }

private:
    // The level of the bound texture a submission reads.
    struct Level {
        SDL_Texture* texture = nullptr;  // null: untextured, or SDL could not make the level
        int index = 0;
        int width = 1, height = 1;  // texels
    };
    // The steps of a submission, in this order.
    void queueProjected(Device& device, Primitive type, int primitiveCount);
    // The triangles the cull mode keeps (batch.kept), with their area on screen and in texels.
    bool cull(const Device& device, Primitive type, int primitiveCount, double* screenArea, double* texelArea);
    Level chooseLevel(const Device& device, double screenArea, double texelArea) const;
    void startRun(Device& device, const Level& level);  // flushes when texture or blending differ
    void trackReach(const Device& device, const Level& level);  // whether it may go unblended
    void queueKept(Device& device, const Level& level);  // as rectangle copies or cut triangles
    // The level's blend and scale mode, set once the draws queued before are flushed.
    void settleLevelModes(Device& device, const Level& level, size_t firstVertex, size_t firstIndex);
};

struct Texture::Impl {
    // The top-left texels that may be other than 0: every texel outside is 0, so a level 0
    // made on a device whose new textures start cleared need not upload them.
    int contentWidth = 0, contentHeight = 0;
    std::vector<SDL_Texture*> levels;
    std::vector<int> levelModes;  // blend and scale mode last given to each level, -1 unknown
    // A loaded picture's texels live in the renderer alone once its level 0 is made: source
    // names the file they are read from again should a smaller level or texels() need them.
    std::string source;
    bool texelsDropped = false;

    ~Impl();
    void dropLevels();
    static void restoreTexels(Texture& texture);
    // The SDL texture of mip level index of texture, made on first use.
    static SDL_Texture* level(Texture& texture, int index);
};

}  // namespace platform::gfx
