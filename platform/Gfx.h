// The graphics device: a small fixed-function façade in the manner of a Direct3D 9 device,
// which every backend implements behind this one header. It keeps projection, view and world
// transforms, alpha blending, cull mode, the bound texture and its filter, and draws lists and
// strips of triangles. Textures keep a copy of their texels; linearly filtered, minified
// drawing (labels) reads box-filtered levels of them. Texture coordinates wrap, as Direct3D's
// default address mode.
//
// Coordinates: transformed vertices go through world * view * projection to clip space;
// clip (-1,-1) is the bottom-left corner of the 800 x 600 logical screen. Pre-transformed
// (screen) vertices are window pixels from the top-left corner. Pixel centres sit on
// integer coordinates, as in Direct3D 9.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>

#include "platform/Memory.h"

namespace platform {
class Window;
}

namespace platform::gfx {

constexpr int kScreenWidth = 800;
constexpr int kScreenHeight = 600;

// Untransformed vertex: position, ARGB colour, texture coordinates (24 bytes).
struct Vertex {
    float x, y, z;
    uint32_t diffuse;
    float u, v;
};
static_assert(sizeof(Vertex) == 24);

// Pre-transformed vertex: window pixels, reciprocal w, ARGB colour, texture coordinates.
struct ScreenVertex {
    float x, y, z, rhw;
    uint32_t diffuse;
    float u, v;
};
static_assert(sizeof(ScreenVertex) == 28);

enum class TransformState { Projection, View, World };
enum class CullMode { None, Clockwise, CounterClockwise };
enum class Primitive { TriangleList, TriangleStrip };
enum class Filter { Nearest, Linear };

class Device;

// Texels in large blocks (see platform/Memory.h): a sheet is megabytes of them.
using Texels = std::vector<uint32_t, memory::LargeAllocator<uint32_t>>;

// A device texture of ARGB texels (0xAARRGGBB in a 32-bit word).
class Texture {
public:
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    // Replaces every texel; pitch is in texels. Smaller levels are made again from them.
    void update(const uint32_t* texels, int pitch);
    // Every texel, row by row. A backend may keep a loaded picture's texels in the renderer
    // alone once they are there; asking for them then reads the picture's file again.
    const Texels& texels() const;
    // The top-left texels known to be opaque: a loaded picture's own when every one of its
    // texels has alpha 255, else none (0 x 0). Updated and blank textures are not looked at.
    int opaqueWidth() const { return opaqueWidth_; }
    int opaqueHeight() const { return opaqueHeight_; }

    // What the backend keeps for the texture, defined in the backend's own files.
    struct Impl;
    Impl& impl() const { return *impl_; }

private:
    friend class Device;
    Texture(Device* device, int width, int height, Texels&& texels);
    void storeTexels(const uint32_t* texels, int pitch);  // update's copy, for every backend

    Device* device_;  // outlives the texture
    int width_, height_;
    Texels texels_;
    int opaqueWidth_ = 0, opaqueHeight_ = 0;
    std::unique_ptr<Impl> impl_;
};

// The side of the power-of-two storage that n texels need: the smallest power of two at
// least n, and 1 for n below 1.
int powerOfTwoAtLeast(int n);

// What loadTexture found in the file.
struct ImageInfo {
    int imageWidth = 0, imageHeight = 0;      // the file's picture
    int storageWidth = 1, storageHeight = 1;  // the texture: powers of two, at least 1
    std::string warning;  // set when the picture loaded but is damaged (its file ends early)
};

// Starts decoding a picture file ahead of its loadTexture, which then takes the texels
// instead of decoding them itself. Decoding needs no device, so start-up decodes what its
// first frame shows while it opens the window and the device. A prefetch that nobody takes
// is dropped at shutDown. May be called before startUp. A backend may do nothing here.
void prefetchPicture(const std::string& path);
// Waits for every prefetch still running and drops those nobody took. shutDown does this; so
// does start-up before an error box, which may fork (a child forked while a decoding thread
// holds a lock could hang).
void dropPrefetches();

class VertexBuffer {
public:
    explicit VertexBuffer(int vertexCount) : vertices_(vertexCount) {}
    Vertex* lock() { return vertices_.data(); }
    void unlock() {}
    int size() const { return static_cast<int>(vertices_.size()); }
    const Vertex* data() const { return vertices_.data(); }

private:
    std::vector<Vertex> vertices_;
};

// What the device did since the last clear(): the engine's draw calls, the submissions that
// reached the rasteriser's queue (several draws of one texture and state share one), the
// quads handed over as rectangle copies, and the blended draws the rasteriser was given
// unblended because everything they show is opaque (the same pixels, copied rather than mixed).
struct FrameStats {
    int draws = 0;
    int submissions = 0;
    int rectangles = 0;
    int triangles = 0;
    int unblended = 0;
};

class Device {
public:
    struct Options {
        bool softwareOnly = false;  // headless runs: the backend's deterministic rasteriser
    };
    // The best device the window's system offers, falling back step by step to a software
    // one. Null when every step fails, with the reason for each in error.
    static std::unique_ptr<Device> create(Window& window, const Options& options,
                                          std::string* error);
    ~Device();
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    const std::string& rendererName() const { return rendererName_; }
    bool vsync() const { return vsync_; }

    // Row-vector matrices as Direct3D multiplies them, stored the way glm stores them:
    // a point p lands at projection * view * world * p.
    void setTransform(TransformState state, const glm::mat4& matrix);
    void setAlphaBlend(bool enabled) { alphaBlend_ = enabled; }
    void setCullMode(CullMode mode) { cullMode_ = mode; }
    void setTexture(Texture* texture) { texture_ = texture; }
    void setTextureFilter(Filter filter) { filter_ = filter; }
    Texture* texture() const { return texture_; }
    // Read back so that a drawer can restore the state it found (the debug overlay).
    bool alphaBlend() const { return alphaBlend_; }
    CullMode cullMode() const { return cullMode_; }
    Filter textureFilter() const { return filter_; }

    // Null vertices or no primitive draw nothing; a range outside the buffer neither.
    void draw(Primitive type, const Vertex* vertices, int primitiveCount);
    void draw(Primitive type, const VertexBuffer& buffer, int firstVertex, int primitiveCount);
    void drawScreen(Primitive type, const ScreenVertex* vertices, int primitiveCount);
    // quadCount quads of six vertices each (two triangles of a list), with the state set now:
    // the same as that many draw(TriangleList, vertices + 6 * i, 2) calls in order, made at
    // once. A run of sprites of one texture takes the state and the checks once.
    void drawQuads(const Vertex* vertices, int quadCount);

    // A texture of the given size with every texel 0 (transparent black).
    std::unique_ptr<Texture> createTexture(int width, int height);
    // A texture made of these texels, width to a row, taken over rather than copied. Texels
    // of another count than width x height give the blank texture above.
    std::unique_ptr<Texture> createTexture(int width, int height, Texels&& texels);
    // PNG or JPEG into a power-of-two texture with the picture in the top-left texels and
    // transparent texels elsewhere. A file that is missing or cannot be decoded yields a
    // 1 x 1 transparent texture, zero image sizes and the reason in error.
    std::unique_ptr<Texture> loadTexture(const std::string& path, ImageInfo* info,
                                         std::string* error);

    // Clears the frame and starts the statistics afresh.
    void clear(uint32_t argb);
    void beginScene() {}
    void endScene() {}
    void present();

    // When on, present() first copies the finished frame (800 x 600 ARGB, top row first),
    // whatever size the window has.
    void setCapture(bool enabled) { capture_ = enabled; }
    const std::vector<uint32_t>& capturedFrame() const { return frame_; }
    int capturedWidth() const { return frameWidth_; }
    int capturedHeight() const { return frameHeight_; }

    // When off, every call still does the device's own work (projection, culling, clipping,
    // batching, the statistics) but nothing reaches the rasteriser: clear, draws and present
    // leave the screen as it was and no frame can be captured. A headless run turns it on
    // only for the frames it keeps. On by default.
    void setRasterizing(bool enabled) {
        if (enabled == rasterizing_) return;
        flush();
        rasterizing_ = enabled;
    }
    bool rasterizing() const { return rasterizing_; }
    // When off, every draw is its own submission (for comparing pictures). On by default.
    void setBatching(bool enabled) {
        flush();
        batching_ = enabled;
    }
    const FrameStats& frameStats() const { return stats_; }
    // Hands the rasteriser what is queued; present and captures do it themselves. A backend
    // that draws at once has nothing to do here.
    void flush();
    // The largest texture side the renderer takes; bigger pictures are refused.
    int maxTextureSize() const { return maxTextureSize_; }

    // What the backend keeps for the device, defined in the backend's own files.
    struct Impl;
    Impl& impl() const { return *impl_; }

private:
    explicit Device(std::unique_ptr<Impl> impl);

    // What each backend provides; the public calls above do the shared part (argument
    // checks, statistics, the state kept here) and hand over the rest.
    void drawTransformed(Primitive type, const Vertex* vertices, int primitiveCount);
    void drawPretransformed(Primitive type, const ScreenVertex* vertices, int primitiveCount);
    void drawTransformedQuads(const Vertex* vertices, int quadCount);
    // drawTransformedQuads for a backend (or a state) with no quicker way: each quad its own draw.
    void drawQuadsOneByOne(const Vertex* vertices, int quadCount);
    void clearFrame(uint32_t argb);
    void presentFrame();  // capturing first when capture_ is on; rasterizing_ is on

    std::unique_ptr<Impl> impl_;
    std::string rendererName_;
    bool vsync_ = false;
    glm::mat4 transforms_[3]{glm::mat4(1.0f), glm::mat4(1.0f), glm::mat4(1.0f)};
    // One bit per TransformState set by setTransform when a matrix changes; the backend
    // clears the bits it has taken on.
    unsigned changedTransforms_ = 0;
    bool alphaBlend_ = false;
    CullMode cullMode_ = CullMode::CounterClockwise;
    Filter filter_ = Filter::Nearest;
    Texture* texture_ = nullptr;
    bool capture_ = false;
    bool rasterizing_ = true;
    bool batching_ = true;
    int maxTextureSize_ = 8192;
    FrameStats stats_;
    std::vector<uint32_t> frame_;
    int frameWidth_ = 0, frameHeight_ = 0;
};

}  // namespace platform::gfx
