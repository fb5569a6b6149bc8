// The graphics device on WebGL 2. Vertices are projected, culled and queued on the CPU as the
// other backends do them, then drawn in batches of triangles that share texture and state:
// the shaders only take window pixels to clip space and modulate the texel by the vertex
// colour. Pictures are decoded with stb_image.
#include "platform/Gfx.h"

#include <GLES3/gl3.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/Platform.h"
#include "platform/common/Levels.h"
#include "platform/common/Projection.h"
#include "platform/web/Picture.h"

namespace platform::gfx {

// One texture object a level, made when a draw first reads it.
struct Texture::Impl {
    std::vector<GLuint> levels;
    std::vector<int> levelFilters;  // the filter last given to each level, -1 none yet
    // The top-left part of the texels that may be other than zero (a picture in its larger
    // storage); 0 means all of them. Only that part goes to the browser: WebGL makes a texture
    // all zeros.
    int usedWidth = 0, usedHeight = 0;
    ~Impl() {
        for (GLuint t : levels)
            if (t) glDeleteTextures(1, &t);
    }
    void dropLevels() {
        for (GLuint& t : levels)
            if (t) glDeleteTextures(1, &t), t = 0;
        std::fill(levelFilters.begin(), levelFilters.end(), -1);
    }
    GLuint level(const Texture& texture, int index);
};

namespace {

// Direct3D 9 puts pixel centres on integer coordinates, GL half a pixel further on.
constexpr float kPixelCentre = 0.5f;


// The engine's own vertex layout, its position in window pixels: 24 bytes, the colour as the
// ARGB word it is, which the shader reads byte by byte (b, g, r, a in memory) as c.bgra.
using GpuVertex = Vertex;

const char kVertexShader[] = R"(#version 300 es
layout(location = 0) in vec3 position;
layout(location = 1) in vec4 colour;
layout(location = 2) in vec2 uv;
out vec4 vColour;
out vec2 vUv;
void main() {
    // Window pixels (top-left origin, pixel centres at +0.5) to clip space; depth plays no part.
    gl_Position = vec4(position.x / 400.0 - 1.0, 1.0 - position.y / 300.0, 0.0, 1.0);
    vColour = colour.bgra;
    vUv = uv;
}
)";

const char kFragmentShader[] = R"(#version 300 es
precision mediump float;
in vec4 vColour;
in vec2 vUv;
uniform sampler2D picture;
uniform bool textured;
out vec4 fragment;
void main() {
    fragment = textured ? texture(picture, vUv).bgra * vColour : vColour;
}
)";

GLuint compile(GLenum kind, const char* source, std::string* error) {
    GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        if (error) *error = std::string("a shader does not compile: ") + log;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

struct Device::Impl {
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = 0;
    GLuint program = 0, buffer = 0, vertexArray = 0;
    GLint texturedUniform = -1;
    glm::mat4 combined{1.0f};
    float screen[2][4] = {};  // combined taken on to window pixels, when it is affine
    bool affine = true;
    // The batch: triangles of one texture level, blend and filter, in drawing order.
    std::vector<GpuVertex> queued;
    GLuint queuedTexture = 0;
    bool queuedTextured = false, queuedBlend = false;
    size_t bufferBytes = 0;
    std::vector<GpuVertex> projected, triangles;  // scratch of one submission
    bool firstFrameShown = false;

    ~Impl() {
        if (!context) return;
        emscripten_webgl_make_context_current(context);
        if (buffer) glDeleteBuffers(1, &buffer);
        if (vertexArray) glDeleteVertexArrays(1, &vertexArray);
        if (program) glDeleteProgram(program);
        emscripten_webgl_destroy_context(context);
    }

    void drawQueued() {
        if (queued.empty()) return;
        const size_t bytes = queued.size() * sizeof(GpuVertex);
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        if (bytes > bufferBytes) {
            bufferBytes = std::max(bytes, bufferBytes * 2);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bufferBytes), nullptr, GL_STREAM_DRAW);
        }
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), queued.data());
        if (queuedBlend) glEnable(GL_BLEND);
        else glDisable(GL_BLEND);
        glUniform1i(texturedUniform, queuedTextured ? 1 : 0);
        glBindTexture(GL_TEXTURE_2D, queuedTextured ? queuedTexture : 0);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(queued.size()));
        queued.clear();
    }
};

// --- Texture --------------------------------------------------------------------------

Texture::Texture(Device* device, int width, int height, Texels&& texels)
    : device_(device), width_(width), height_(height), texels_(std::move(texels)),
      impl_(std::make_unique<Impl>()) {}

// The page keeps every texture's texels: its smaller levels are made from them on the CPU.
const Texels& Texture::texels() const { return texels_; }

Texture::~Texture() {
    device_->flush();  // queued draws may read this texture's levels
}

void Texture::update(const uint32_t* texels, int pitch) {
    device_->flush();
    opaqueWidth_ = opaqueHeight_ = 0;
    storeTexels(texels, pitch);
    impl_->dropLevels();
    impl_->usedWidth = impl_->usedHeight = 0;
}

GLuint Texture::Impl::level(const Texture& texture, int index) {
    if (static_cast<int>(levels.size()) <= index) {
        levels.resize(index + 1, 0);
        levelFilters.resize(index + 1, -1);
    }
    if (levels[index]) return levels[index];
    const uint32_t* data = texture.texels().data();
    std::vector<uint32_t> halved;
    int w = texture.width(), h = texture.height();
    for (int i = 0; i < index; ++i) {
        halved = halve(data, w, h, &w, &h);
        data = halved.data();
    }
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // ARGB words are b, g, r, a bytes in memory: uploaded as they are, read back as .bgra.
    if (index == 0 && usedWidth > 0 && (usedWidth < w || usedHeight < h)) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, w);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, usedWidth, usedHeight, GL_RGBA, GL_UNSIGNED_BYTE, data);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, data);
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    levels[index] = t;
    return t;
}

// --- Device ---------------------------------------------------------------------------

Device::Device(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

std::unique_ptr<Device> Device::create(Window& window, const Options& options, std::string* error) {
    (void)window;
    (void)options;  // every WebGL rasteriser draws these exact pixels (one per pixel, blended in floats)
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    attributes.alpha = EM_FALSE;  // the page shows the frame opaque, as a window does
    attributes.depth = EM_FALSE;
    attributes.stencil = EM_FALSE;
    attributes.antialias = EM_FALSE;
    attributes.premultipliedAlpha = EM_FALSE;
    // A capture reads the frame back inside the animation frame that drew it, which WebGL
    // allows without keeping the buffer after it is shown.
    attributes.preserveDrawingBuffer = EM_FALSE;
    attributes.powerPreference = EM_WEBGL_POWER_PREFERENCE_DEFAULT;
    // The device uses no extension; turning on every one the browser offers took longer than
    // making the context itself (SwiftShader, 24 ms of start-up).
    attributes.enableExtensionsByDefault = EM_FALSE;
    // The page makes this context with the same attributes while the game's files are still
    // on their way (index.html); a canvas gives the context it already has.
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context("#canvas", &attributes);
    if (context <= 0) {
        if (error) *error = "the page's canvas gives no WebGL 2 context (error " + std::to_string(context) + ")";
        return nullptr;
    }
    emscripten_webgl_make_context_current(context);
    auto impl = std::make_unique<Impl>();
    impl->context = context;

    std::string why;
    const GLuint vs = compile(GL_VERTEX_SHADER, kVertexShader, &why);
    const GLuint fs = vs ? compile(GL_FRAGMENT_SHADER, kFragmentShader, &why) : 0;
    if (!vs || !fs) {
        if (error) *error = why;
        return nullptr;
    }
    impl->program = glCreateProgram();
    glAttachShader(impl->program, vs);
    glAttachShader(impl->program, fs);
    glLinkProgram(impl->program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint linked = 0;
    glGetProgramiv(impl->program, GL_LINK_STATUS, &linked);
    if (!linked) {
        if (error) *error = "the shaders do not link";
        return nullptr;
    }
    glUseProgram(impl->program);
    glUniform1i(glGetUniformLocation(impl->program, "picture"), 0);
    impl->texturedUniform = glGetUniformLocation(impl->program, "textured");

    glGenVertexArrays(1, &impl->vertexArray);
    glBindVertexArray(impl->vertexArray);
    glGenBuffers(1, &impl->buffer);
    glBindBuffer(GL_ARRAY_BUFFER, impl->buffer);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(GpuVertex),
                          reinterpret_cast<const void*>(offsetof(GpuVertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(GpuVertex),
                          reinterpret_cast<const void*>(offsetof(GpuVertex, diffuse)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(GpuVertex),
                          reinterpret_cast<const void*>(offsetof(GpuVertex, u)));
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);  // culled on the CPU, as the other backends do
    glDisable(GL_DEPTH_TEST);
    glViewport(0, 0, kScreenWidth, kScreenHeight);
    glActiveTexture(GL_TEXTURE0);

    GLint limit = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &limit);
    std::unique_ptr<Device> device(new Device(std::move(impl)));
    device->rendererName_ = "webgl2";
    device->vsync_ = true;  // the browser shows frames at its display's refresh
    if (limit > 0) device->maxTextureSize_ = limit;
    return device;
}

Device::~Device() = default;

void Device::flush() {
    if (impl_->queued.empty()) return;
    ++stats_.submissions;
    if (rasterizing_) impl_->drawQueued();
    impl_->queued.clear();
}

namespace {

// One submission: projected to window pixels, culled, its level chosen, queued.
template <class V, class Project>
void submit(Device& device, Device::Impl& d, Texture* texture, Filter filter, bool alphaBlend,
            CullMode cullMode, Primitive type, const V* vertices, int primitiveCount, Project project,
            int* triangles) {
    const int inputCount = type == Primitive::TriangleList ? primitiveCount * 3 : primitiveCount + 2;
    d.projected.resize(inputCount);
    for (int i = 0; i < inputCount; ++i) {
        const V& v = vertices[i];
        GpuVertex& out = d.projected[i];
        project(v, &out.x, &out.y);
        out.z = 0;
        out.diffuse = v.diffuse;
        out.u = v.u;
        out.v = v.v;
    }
    // The kept triangles, and for minified linear drawing their areas on screen and in texels.
    double screenArea = 0, texelArea = 0;
    const bool measure = texture && filter == Filter::Linear;
    const std::vector<GpuVertex>& kept = d.projected;
    std::vector<GpuVertex>& triangleList = d.triangles;
    triangleList.clear();
    for (int t = 0; t < primitiveCount; ++t) {
        int i0, i1, i2;
        triangleCorners(type, t, &i0, &i1, &i2);
        const GpuVertex &a = kept[i0], &b = kept[i1], &c = kept[i2];
        // y runs downwards on screen: a positive cross product is a clockwise triangle.
        const float cross = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
        if (cullMode == CullMode::CounterClockwise && cross < 0) continue;
        if (cullMode == CullMode::Clockwise && cross > 0) continue;
        if (measure) {
            screenArea += std::fabs(cross) * 0.5;
            const float uvCross = (b.u - a.u) * (c.v - a.v) - (b.v - a.v) * (c.u - a.u);
            texelArea += std::fabs(uvCross) * 0.5 * texture->width() * texture->height();
        }
        triangleList.push_back(a);
        triangleList.push_back(b);
        triangleList.push_back(c);
    }
    if (triangleList.empty()) return;
    *triangles += static_cast<int>(triangleList.size() / 3);

    GLuint level = 0;
    if (texture) {
        int index = 0;
        // Minified linear drawing reads a box-filtered level of about the drawn size, the level
        // the other backends choose, rather than GL's own mip selection.
        if (measure && screenArea > 0 && texelArea > screenArea) {
            const double scale = std::sqrt(screenArea / texelArea);
            index = static_cast<int>(std::floor(std::log2(1.0 / scale)));
            int maxLevel = 0;
            for (int s = std::min(texture->width(), texture->height()); s > 1; s /= 2) ++maxLevel;
            index = std::clamp(index, 0, maxLevel);
        }
        Texture::Impl& t = texture->impl();
        level = t.level(*texture, index);
        const int mode = filter == Filter::Linear ? 1 : 0;
        if (t.levelFilters[index] != mode) {
            device.flush();  // the draws queued before keep the filter they were queued with
            glBindTexture(GL_TEXTURE_2D, level);
            const GLint f = filter == Filter::Linear ? GL_LINEAR : GL_NEAREST;
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, f);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, f);
            t.levelFilters[index] = mode;
        }
    }
    if (!d.queued.empty() &&
        (d.queuedTextured != (texture != nullptr) || d.queuedBlend != alphaBlend || (texture && d.queuedTexture != level)))
        device.flush();
    d.queuedTextured = texture != nullptr;
    d.queuedTexture = level;
    d.queuedBlend = alphaBlend;
    d.queued.insert(d.queued.end(), triangleList.begin(), triangleList.end());
}

}  // namespace

void Device::drawTransformed(Primitive type, const Vertex* vertices, int primitiveCount) {
    Impl& d = *impl_;
    if (changedTransforms_) {
        d.combined = transforms_[0] * transforms_[1] * transforms_[2];
        changedTransforms_ = 0;
        d.affine = foldToScreen(d.combined, kPixelCentre, d.screen);
    }
    if (d.affine) {
        const float(&s)[2][4] = d.screen;
        submit(*this, d, texture_, filter_, alphaBlend_, cullMode_, type, vertices, primitiveCount,
               [&s](const Vertex& v, float* sx, float* sy) {
                   *sx = snap(s[0][0] * v.x + s[0][1] * v.y + s[0][2] * v.z + s[0][3]);
                   *sy = snap(s[1][0] * v.x + s[1][1] * v.y + s[1][2] * v.z + s[1][3]);
               }, &stats_.triangles);
    } else {
        const glm::mat4& m = d.combined;
        submit(*this, d, texture_, filter_, alphaBlend_, cullMode_, type, vertices, primitiveCount,
               [&m](const Vertex& v, float* sx, float* sy) {
                   const float cx = m[0][0] * v.x + m[1][0] * v.y + m[2][0] * v.z + m[3][0];
                   const float cy = m[0][1] * v.x + m[1][1] * v.y + m[2][1] * v.z + m[3][1];
                   float cw = m[0][3] * v.x + m[1][3] * v.y + m[2][3] * v.z + m[3][3];
                   if (cw == 0.0f) cw = 1.0f;
                   *sx = snap((cx / cw + 1.0f) * (0.5f * kScreenWidth) + kPixelCentre);
                   *sy = snap((1.0f - cy / cw) * (0.5f * kScreenHeight) + kPixelCentre);
               }, &stats_.triangles);
    }
    if (!batching_) flush();
}

// A run of quads is drawn as that many single draws.
void Device::drawTransformedQuads(const Vertex* vertices, int quadCount) { drawQuadsOneByOne(vertices, quadCount); }

void Device::drawPretransformed(Primitive type, const ScreenVertex* vertices, int primitiveCount) {
    submit(*this, *impl_, texture_, filter_, alphaBlend_, cullMode_, type, vertices, primitiveCount,
           [](const ScreenVertex& v, float* sx, float* sy) {
               *sx = v.x + kPixelCentre;
               *sy = v.y + kPixelCentre;
           }, &stats_.triangles);
    if (!batching_) flush();
}

std::unique_ptr<Texture> Device::createTexture(int width, int height) {
    width = std::max(1, width);
    height = std::max(1, height);
    return std::unique_ptr<Texture>(new Texture(this, width, height, Texels(static_cast<size_t>(width) * height, 0u)));
}

std::unique_ptr<Texture> Device::createTexture(int width, int height, Texels&& texels) {
    if (width < 1 || height < 1 || texels.size() != static_cast<size_t>(width) * height)
        return createTexture(width, height);
    return std::unique_ptr<Texture>(new Texture(this, width, height, std::move(texels)));
}

// Decoding in the page happens on its one thread, when the texture is loaded.
void prefetchPicture(const std::string& path) { (void)path; }
void dropPrefetches() {}

std::unique_ptr<Texture> Device::loadTexture(const std::string& path, ImageInfo* info, std::string* error) {
    web::Picture picture;
    std::string why;
    if (!web::decodePicture(path, &picture, &why, true, maxTextureSize_)) {
        if (error) *error = why;
        if (info) *info = ImageInfo{};
        return createTexture(1, 1);
    }
    ImageInfo found;
    found.imageWidth = picture.width;
    found.imageHeight = picture.height;
    found.storageWidth = picture.pitch;
    found.storageHeight = picture.rows;
    found.warning = picture.warning;
    if (info) *info = found;
    std::unique_ptr<Texture> t(new Texture(this, found.storageWidth, found.storageHeight, std::move(picture.argb)));
    t->impl_->usedWidth = found.imageWidth;
    t->impl_->usedHeight = found.imageHeight;
    if (picture.opaque) {
        t->opaqueWidth_ = found.imageWidth;
        t->opaqueHeight_ = found.imageHeight;
    }
    return t;
}

void Device::clearFrame(uint32_t argb) {
    glDisable(GL_BLEND);
    glClearColor(static_cast<float>((argb >> 16) & 0xFF) / 255.0f, static_cast<float>((argb >> 8) & 0xFF) / 255.0f,
                 static_cast<float>(argb & 0xFF) / 255.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

void Device::presentFrame() {
    if (capture_) {
        // The canvas's own drawing buffer is the 800 x 600 frame, bottom row first.
        std::vector<uint8_t> rgba(static_cast<size_t>(kScreenWidth) * kScreenHeight * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glReadPixels(0, 0, kScreenWidth, kScreenHeight, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        frame_.resize(static_cast<size_t>(kScreenWidth) * kScreenHeight);
        for (int y = 0; y < kScreenHeight; ++y) {
            const uint8_t* src = &rgba[static_cast<size_t>(kScreenHeight - 1 - y) * kScreenWidth * 4];
            uint32_t* dst = &frame_[static_cast<size_t>(y) * kScreenWidth];
            for (int x = 0; x < kScreenWidth; ++x, src += 4)
                dst[x] = 0xFF000000u | (uint32_t{src[0]} << 16) | (uint32_t{src[1]} << 8) | src[2];
        }
        frameWidth_ = kScreenWidth;
        frameHeight_ = kScreenHeight;
    }
    // The browser shows the canvas once the animation frame returns; the page hears of the
    // first one, to take its loading panel away.
    if (!impl_->firstFrameShown) {
        impl_->firstFrameShown = true;
        EM_ASM({
            if (Module.mimosaFirstFrame === undefined) Module.mimosaFirstFrame = performance.now();
            if (Module.mimosaShowStart) Module.mimosaShowStart();
        });
    }
}

}  // namespace platform::gfx
