// The graphics device on Direct3D 9: one windowed device made through the HAL-hardware,
// HAL-software, reference chain, fixed-function drawing from user pointers, managed A8R8G8B8
// textures (pictures decoded by WIC, see Image.cpp) and read-back of presented frames.
#include "platform/Gfx.h"

#include <d3d9.h>

#include <algorithm>
#include <cstring>

#include "platform/Platform.h"
#include "platform/common/Levels.h"
#include "platform/win32/Image.h"
#include "platform/win32/Win32.h"

namespace platform::gfx {

// What the device keeps beyond the shared header's fields.
struct Device::Impl {
    IDirect3D9* direct3d = nullptr;
    IDirect3DDevice9* device = nullptr;
    IDirect3DSurface9* backBuffer = nullptr;
    IDirect3DSurface9* depth = nullptr;
    D3DPRESENT_PARAMETERS presentParameters{};
    bool inScene = false;
    bool mipmappedTextures = false;  // caps allow mip chains of any size
    // Last states given to the device, so that unchanged ones are not sent again.
    int blend = -1, cull = -1, filter = -1, stage = -1, fvf = -1;
    // Compared by the device's own texture: Direct3D holds a reference to the bound one, so its
    // address cannot come back for another texture while it is bound.
    IDirect3DBaseTexture9* boundTexture = nullptr;
    bool textureKnown = false;
    bool transformsSent = false;  // every transform has been given to the device once

    ~Impl() {
        if (depth) depth->Release();
        if (backBuffer) backBuffer->Release();
        if (device) device->Release();
        if (direct3d) direct3d->Release();
    }
};

struct Texture::Impl {
    IDirect3DTexture9* texture = nullptr;  // null when the device refused to make one
    ~Impl() {
        if (texture) texture->Release();
    }
};

namespace {

using D3DState = Device::Impl;

IDirect3DTexture9* d3dTexture(const Texture* texture) { return texture ? texture->impl().texture : nullptr; }

void writeLevel(IDirect3DTexture9* texture, UINT level, const uint32_t* texels, int width, int height) {
    D3DLOCKED_RECT locked{};
    if (FAILED(texture->LockRect(level, &locked, nullptr, 0))) return;
    for (int y = 0; y < height; ++y)
        std::memcpy(static_cast<uint8_t*>(locked.pBits) + static_cast<size_t>(y) * locked.Pitch,
                    texels + static_cast<size_t>(y) * width, sizeof(uint32_t) * width);
    texture->UnlockRect(level);
}

constexpr DWORD kFvfVertex = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1;           // 0x142
constexpr DWORD kFvfScreenVertex = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;  // 0x144

}  // namespace

// --- Texture --------------------------------------------------------------------------

const Texels& Texture::texels() const { return texels_; }

Texture::Texture(Device* device, int width, int height, Texels&& texels)
    : device_(device), width_(width), height_(height), texels_(std::move(texels)),
      impl_(std::make_unique<Impl>()) {}

Texture::~Texture() = default;

void Texture::update(const uint32_t* texels, int pitch) {
    storeTexels(texels, pitch);
    IDirect3DTexture9* t = impl_->texture;
    if (!t) return;
    writeLevel(t, 0, texels_.data(), width_, height_);
    // Lower levels (made textures only): box-filtered, for minified linear drawing (labels).
    std::vector<uint32_t> level(texels_.begin(), texels_.end());
    int w = width_, h = height_;
    for (DWORD i = 1; i < t->GetLevelCount(); ++i) {
        level = halve(level.data(), w, h, &w, &h);
        writeLevel(t, i, level.data(), w, h);
    }
}

// --- Device ---------------------------------------------------------------------------

// Direct3D draws each call as it comes: there is no queue of the backend's own (batch_ stays
// empty) and flush() has nothing to hand over.

std::unique_ptr<Device> Device::create(Window& window, const Options& options, std::string* error) {
    auto s = std::make_unique<D3DState>();
    HWND hwnd = static_cast<HWND>(window.handle());
    s->direct3d = Direct3DCreate9(D3D_SDK_VERSION);
    if (!s->direct3d) {
        if (error) *error = "Direct3DCreate9 failed: no Direct3D 9 on this system";
        return nullptr;
    }
    D3DDISPLAYMODE mode{};
    HRESULT hr = s->direct3d->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &mode);
    if (FAILED(hr)) {
        if (error) *error = "cannot read the display mode: " + win32::describeError(hr);
        return nullptr;
    }
    D3DPRESENT_PARAMETERS& pp = s->presentParameters;
    pp = D3DPRESENT_PARAMETERS{
        .BackBufferWidth = 0,  // 0 x 0: the client area
        .BackBufferHeight = 0,
        .BackBufferFormat = mode.Format,
        .BackBufferCount = 1,
        .MultiSampleType = D3DMULTISAMPLE_NONE,
        .MultiSampleQuality = 0,
        .SwapEffect = D3DSWAPEFFECT_DISCARD,
        .hDeviceWindow = nullptr,  // the focus window
        .Windowed = TRUE,
        .EnableAutoDepthStencil = TRUE,
        .AutoDepthStencilFormat = D3DFMT_D16,
        .Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER,
        .FullScreen_RefreshRateInHz = 0,
        // Headless runs present as fast as they can; a window waits for the retrace.
        .PresentationInterval = options.softwareOnly ? D3DPRESENT_INTERVAL_IMMEDIATE : D3DPRESENT_INTERVAL_DEFAULT,
    };

    struct Attempt {
        D3DDEVTYPE type;
        DWORD flags;
        const char* name;
    };
    const Attempt attempts[] = {
        {D3DDEVTYPE_HAL, D3DCREATE_HARDWARE_VERTEXPROCESSING, "Direct3D 9 HAL, hardware vertex processing"},
        {D3DDEVTYPE_HAL, D3DCREATE_SOFTWARE_VERTEXPROCESSING, "Direct3D 9 HAL, software vertex processing"},
        {D3DDEVTYPE_REF, D3DCREATE_SOFTWARE_VERTEXPROCESSING, "Direct3D 9 reference device"},
    };
    std::string reasons;
    const Attempt* made = nullptr;
    for (const Attempt& a : attempts) {
        D3DPRESENT_PARAMETERS tried = pp;
        hr = s->direct3d->CreateDevice(D3DADAPTER_DEFAULT, a.type, hwnd, a.flags, &tried, &s->device);
        if (SUCCEEDED(hr)) {
            pp = tried;
            pp.hDeviceWindow = hwnd;  // the focus window presents; kept for the letterbox
            made = &a;
            break;
        }
        s->device = nullptr;
        reasons += std::string(reasons.empty() ? "" : "; ") + a.name + ": " + win32::describeError(hr);
    }
    if (!made) {
        if (error) *error = "no Direct3D 9 device could be created: " + reasons;
        return nullptr;
    }
    IDirect3DDevice9* d = s->device;
    d->GetRenderTarget(0, &s->backBuffer);
    d->GetDepthStencilSurface(&s->depth);

    // The fixed set-up: a material and linear fog that change no pixel in the 2D state
    // (lighting off, every vertex at depth 0), kept as the device's own configuration.
    D3DMATERIAL9 material{};
    material.Diffuse = {0.8f, 0.8f, 0.8f, 0.0f};
    material.Ambient = {0.4f, 0.4f, 0.4f, 0.0f};
    material.Specular = {0.08f, 0.08f, 0.08f, 0.0f};
    material.Emissive = {0.08f, 0.08f, 0.08f, 0.0f};
    d->SetMaterial(&material);
    auto floatBits = [](float f) {
        DWORD bits;
        std::memcpy(&bits, &f, sizeof bits);
        return bits;
    };
    d->SetRenderState(D3DRS_FOGENABLE, TRUE);
    d->SetRenderState(D3DRS_FOGCOLOR, 0xFFFFFFFF);
    d->SetRenderState(D3DRS_FOGVERTEXMODE, D3DFOG_NONE);
    d->SetRenderState(D3DRS_FOGTABLEMODE, D3DFOG_LINEAR);
    d->SetRenderState(D3DRS_FOGSTART, floatBits(50.0f));
    d->SetRenderState(D3DRS_FOGEND, floatBits(100.0f));
    // The 2D state's constant part.
    d->SetRenderState(D3DRS_LIGHTING, FALSE);
    d->SetRenderState(D3DRS_ZENABLE, FALSE);
    d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);

    D3DCAPS9 caps{};
    if (SUCCEEDED(d->GetDeviceCaps(&caps)))
        s->mipmappedTextures = (caps.TextureCaps & D3DPTEXTURECAPS_MIPMAP) &&
                               !(caps.TextureCaps & D3DPTEXTURECAPS_POW2) &&
                               !(caps.TextureCaps & D3DPTEXTURECAPS_NONPOW2CONDITIONAL);

    const DWORD maxSide = std::min(caps.MaxTextureWidth, caps.MaxTextureHeight);
    std::unique_ptr<Device> device(new Device(std::move(s)));
    if (maxSide > 0) device->maxTextureSize_ = static_cast<int>(maxSide);
    device->rendererName_ = made->name;
    device->vsync_ = pp.PresentationInterval != D3DPRESENT_INTERVAL_IMMEDIATE;
    return device;
}

Device::Device(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

Device::~Device() = default;

namespace {

// Sends the façade's state to the device where it changed.
void applyState(D3DState& s, bool alphaBlend, CullMode cull, Filter filter, IDirect3DTexture9* d3dTex,
                DWORD fvf) {
    IDirect3DDevice9* d = s.device;
    if (!s.inScene) {
        d->BeginScene();
        s.inScene = true;
    }
    if (s.blend != static_cast<int>(alphaBlend)) {
        d->SetRenderState(D3DRS_ALPHABLENDENABLE, alphaBlend ? TRUE : FALSE);
        s.blend = alphaBlend;
    }
    if (s.cull != static_cast<int>(cull)) {
        d->SetRenderState(D3DRS_CULLMODE, cull == CullMode::None        ? D3DCULL_NONE
                                          : cull == CullMode::Clockwise ? D3DCULL_CW
                                                                        : D3DCULL_CCW);
        s.cull = static_cast<int>(cull);
    }
    if (s.filter != static_cast<int>(filter)) {
        // Sprites keep Direct3D's default point sampling; text drawn scaled down is linearly
        // filtered between box-filtered levels so that it stays smooth.
        const DWORD f = filter == Filter::Linear ? D3DTEXF_LINEAR : D3DTEXF_POINT;
        d->SetSamplerState(0, D3DSAMP_MINFILTER, f);
        d->SetSamplerState(0, D3DSAMP_MAGFILTER, f);
        d->SetSamplerState(0, D3DSAMP_MIPFILTER, filter == Filter::Linear ? D3DTEXF_LINEAR : D3DTEXF_NONE);
        s.filter = static_cast<int>(filter);
    }
    if (!s.textureKnown || s.boundTexture != d3dTex) {
        d->SetTexture(0, d3dTex);
        s.boundTexture = d3dTex;
        s.textureKnown = true;
    }
    // Texture colour x vertex colour, texture alpha x vertex alpha; without a texture the
    // vertex colour alone.
    const int stage = d3dTex ? 1 : 0;
    if (s.stage != stage) {
        d->SetTextureStageState(0, D3DTSS_COLOROP, d3dTex ? D3DTOP_MODULATE : D3DTOP_SELECTARG2);
        d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        d->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
        d->SetTextureStageState(0, D3DTSS_ALPHAOP, d3dTex ? D3DTOP_MODULATE : D3DTOP_SELECTARG2);
        d->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
        d->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
        s.stage = stage;
    }
    if (s.fvf != static_cast<int>(fvf)) {
        d->SetFVF(fvf);
        s.fvf = static_cast<int>(fvf);
    }
}

D3DPRIMITIVETYPE d3dPrimitive(Primitive type) {
    return type == Primitive::TriangleList ? D3DPT_TRIANGLELIST : D3DPT_TRIANGLESTRIP;
}

}  // namespace

void Device::drawTransformed(Primitive type, const Vertex* vertices, int primitiveCount) {
    ++stats_.submissions;
    stats_.triangles += primitiveCount;
    if (!rasterizing_) return;
    D3DState& s = *impl_;
    static constexpr D3DTRANSFORMSTATETYPE kStates[3] = {D3DTS_PROJECTION, D3DTS_VIEW, D3DTS_WORLD};
    if (!s.transformsSent) changedTransforms_ = 7u;
    s.transformsSent = true;
    for (int i = 0; i < 3; ++i) {
        if (!(changedTransforms_ & (1u << i))) continue;
        // glm keeps columns one after the other; the row-vector matrix Direct3D takes is the
        // transpose, whose rows are those columns: the same sixteen floats in the same order.
        D3DMATRIX m;
        std::memcpy(&m, &transforms_[i], sizeof m);
        s.device->SetTransform(kStates[i], &m);
    }
    changedTransforms_ = 0;
    applyState(s, alphaBlend_, cullMode_, filter_, d3dTexture(texture_), kFvfVertex);
    s.device->DrawPrimitiveUP(d3dPrimitive(type), primitiveCount, vertices, sizeof(Vertex));
}

// A run of quads is drawn as that many single draws.
void Device::drawTransformedQuads(const Vertex* vertices, int quadCount) { drawQuadsOneByOne(vertices, quadCount); }

void Device::drawPretransformed(Primitive type, const ScreenVertex* vertices, int primitiveCount) {
    ++stats_.submissions;
    stats_.triangles += primitiveCount;
    if (!rasterizing_) return;
    D3DState& s = *impl_;
    applyState(s, alphaBlend_, cullMode_, filter_, d3dTexture(texture_), kFvfScreenVertex);
    s.device->DrawPrimitiveUP(d3dPrimitive(type), primitiveCount, vertices, sizeof(ScreenVertex));
}

std::unique_ptr<Texture> Device::createTexture(int width, int height) {
    D3DState& s = *impl_;
    width = std::max(1, width), height = std::max(1, height);
    std::unique_ptr<Texture> t(new Texture(this, width, height, Texels(static_cast<size_t>(width) * height, 0u)));
    // Made textures (glyphs, the debug font) carry a full chain when the device allows it,
    // for linearly filtered minification.
    const UINT levels = s.mipmappedTextures ? 0 : 1;
    IDirect3DTexture9* d3d = nullptr;
    if (SUCCEEDED(s.device->CreateTexture(t->width_, t->height_, levels, 0, D3DFMT_A8R8G8B8,
                                          D3DPOOL_MANAGED, &d3d, nullptr))) {
        t->impl_->texture = d3d;
        t->update(t->texels_.data(), t->width_);
    }
    return t;
}

std::unique_ptr<Texture> Device::createTexture(int width, int height, Texels&& texels) {
    std::unique_ptr<Texture> t = createTexture(width, height);
    if (t->width_ == width && t->height_ == height && texels.size() == t->texels_.size())
        t->update(texels.data(), width);
    return t;
}

// Pictures are decoded when they are loaded: WIC wants COM on the decoding thread.
void prefetchPicture(const std::string&) {}

void dropPrefetches() {}

std::unique_ptr<Texture> Device::loadTexture(const std::string& path, ImageInfo* info, std::string* error) {
    ImageInfo found;
    std::vector<uint32_t> pixels;
    int w = 0, h = 0;
    if (!win32::decodeImage(path, &pixels, &w, &h, error)) {
        if (info) *info = found;
        return createTexture(1, 1);
    }
    if (powerOfTwoAtLeast(w) > maxTextureSize_ || powerOfTwoAtLeast(h) > maxTextureSize_) {
        if (error)
            *error = "the picture " + path + " is " + std::to_string(w) + " x " + std::to_string(h) +
                     " pixels; its texture would be larger than the device's limit of " +
                     std::to_string(maxTextureSize_) + " x " + std::to_string(maxTextureSize_);
        if (info) *info = found;
        return createTexture(1, 1);
    }
    found.imageWidth = w;
    found.imageHeight = h;
    found.storageWidth = powerOfTwoAtLeast(w);
    found.storageHeight = powerOfTwoAtLeast(h);
    D3DState& s = *impl_;
    std::unique_ptr<Texture> t(new Texture(this, found.storageWidth, found.storageHeight,
                                           Texels(static_cast<size_t>(found.storageWidth) * found.storageHeight, 0u)));
    // The picture in the top-left texels, transparent black elsewhere, no scaling.
    for (int y = 0; y < h; ++y)
        std::memcpy(&t->texels_[static_cast<size_t>(y) * found.storageWidth], &pixels[static_cast<size_t>(y) * w],
                    sizeof(uint32_t) * w);
    IDirect3DTexture9* d3d = nullptr;
    const HRESULT hr = s.device->CreateTexture(found.storageWidth, found.storageHeight, 1, 0, D3DFMT_A8R8G8B8,
                                               D3DPOOL_MANAGED, &d3d, nullptr);
    if (FAILED(hr)) {
        if (error) *error = "cannot create a " + std::to_string(found.storageWidth) + " x " +
                            std::to_string(found.storageHeight) + " texture for " + path + ": " +
                            win32::describeError(hr);
        if (info) *info = ImageInfo{};
        return createTexture(1, 1);
    }
    t->impl_->texture = d3d;
    writeLevel(d3d, 0, t->texels_.data(), t->width_, t->height_);
    if (info) *info = found;
    return t;
}

void Device::clearFrame(uint32_t argb) {
    D3DState& s = *impl_;
    s.device->SetRenderTarget(0, s.backBuffer);
    s.device->SetDepthStencilSurface(s.depth);
    s.device->SetVertexShader(nullptr);
    s.device->SetPixelShader(nullptr);
    s.device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, argb, 1.0f, 0);
    if (!s.inScene) {
        s.device->BeginScene();
        s.inScene = true;
    }
}

void Device::presentFrame() {
    D3DState& s = *impl_;
    if (s.inScene) {
        s.device->EndScene();
        s.inScene = false;
    }
    if (capture_) {
        // The back buffer is undefined after presenting, so the frame is read first.
        frame_.clear();
        frameWidth_ = frameHeight_ = 0;
        D3DSURFACE_DESC desc{};
        IDirect3DSurface9* copy = nullptr;
        IDirect3DSurface9* source = s.backBuffer;
        IDirect3DSurface9* screen = nullptr;
        if (s.backBuffer && SUCCEEDED(s.backBuffer->GetDesc(&desc)) &&
            (desc.Width != kScreenWidth || desc.Height != kScreenHeight)) {
            // A window's back buffer has its client size: the frame is taken at 800 x 600.
            if (SUCCEEDED(s.device->CreateRenderTarget(kScreenWidth, kScreenHeight, desc.Format, D3DMULTISAMPLE_NONE,
                                                       0, FALSE, &screen, nullptr)) &&
                SUCCEEDED(s.device->StretchRect(s.backBuffer, nullptr, screen, nullptr, D3DTEXF_POINT))) {
                source = screen;
                desc.Width = kScreenWidth;
                desc.Height = kScreenHeight;
            }
        }
        if (source && desc.Width > 0 &&
            SUCCEEDED(s.device->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format,
                                                            D3DPOOL_SYSTEMMEM, &copy, nullptr))) {
            D3DLOCKED_RECT locked{};
            if (SUCCEEDED(s.device->GetRenderTargetData(source, copy)) &&
                SUCCEEDED(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY))) {
                frame_.resize(static_cast<size_t>(desc.Width) * desc.Height);
                const bool opaque = desc.Format == D3DFMT_X8R8G8B8;
                for (UINT y = 0; y < desc.Height; ++y) {
                    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(locked.pBits) +
                                                                        static_cast<size_t>(y) * locked.Pitch);
                    uint32_t* out = &frame_[static_cast<size_t>(y) * desc.Width];
                    for (UINT x = 0; x < desc.Width; ++x) out[x] = opaque ? (row[x] | 0xFF000000u) : row[x];
                }
                copy->UnlockRect();
                frameWidth_ = static_cast<int>(desc.Width);
                frameHeight_ = static_cast<int>(desc.Height);
            }
            copy->Release();
        }
        if (screen) screen->Release();
    }
    HWND window = s.presentParameters.hDeviceWindow;
    if (window && win32::isFullscreen(window)) {
        // Covering the display, the picture keeps its 4:3 shape between black bars.
        RECT client{};
        GetClientRect(window, &client);
        const int w = client.right, h = client.bottom;
        const int fitW = std::min(w, h * kScreenWidth / kScreenHeight), fitH = std::min(h, w * kScreenHeight / kScreenWidth);
        RECT dest{(w - fitW) / 2, (h - fitH) / 2, (w - fitW) / 2 + fitW, (h - fitH) / 2 + fitH};
        s.device->Present(nullptr, &dest, nullptr, nullptr);
        return;
    }
    s.device->Present(nullptr, nullptr, nullptr, nullptr);
}

void Device::flush() {}  // every draw reaches the device at once

}  // namespace platform::gfx
