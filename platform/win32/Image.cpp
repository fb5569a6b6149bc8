// Picture files through the Windows Imaging Component: decoding for textures and tools,
// PNG and JPEG encoding for screenshots and the generated assets. WIC is part of every
// Windows, unlike D3DX 9's image loader, which comes only with the DirectX redistributable.
#include "platform/Image.h"

#include <objbase.h>
#include <wincodec.h>

#include <cstring>

#include "platform/win32/Image.h"
#include "platform/win32/Win32.h"

namespace platform {
namespace {

// One COM reference, released at the end of the scope.
template <class T>
struct Com {
    T* p = nullptr;
    ~Com() {
        if (p) p->Release();
    }
    T** out() { return &p; }
    T* operator->() const { return p; }
    explicit operator bool() const { return p != nullptr; }
};

// COM for the calling thread (tools call in before any start-up); CoInitializeEx answers
// S_FALSE when it already runs, and either way the thread keeps it.
bool factory(Com<IWICImagingFactory>* wic, std::string* error) {
    const HRESULT init = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    (void)init;
    const HRESULT hr = CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                        IID_PPV_ARGS(wic->out()));
    if (FAILED(hr)) {
        if (error) *error = "the Windows Imaging Component is unavailable: " + win32::describeError(hr);
        return false;
    }
    return true;
}

bool encode(const std::string& path, const GUID& container, const uint32_t* argb, int width, int height,
            bool keepAlpha, float quality, std::string* error) {
    auto fail = [&](const char* step, HRESULT hr) {
        if (error) *error = "cannot write " + path + " (" + step + "): " + win32::describeError(hr);
        return false;
    };
    Com<IWICImagingFactory> wic;
    if (!factory(&wic, error)) return false;
    Com<IWICStream> stream;
    HRESULT hr = wic->CreateStream(stream.out());
    if (FAILED(hr)) return fail("stream", hr);
    hr = stream->InitializeFromFilename(win32::widen(path).c_str(), GENERIC_WRITE);
    if (FAILED(hr)) return fail("open", hr);
    Com<IWICBitmapEncoder> encoder;
    hr = wic->CreateEncoder(container, nullptr, encoder.out());
    if (FAILED(hr)) return fail("encoder", hr);
    hr = encoder->Initialize(stream.p, WICBitmapEncoderNoCache);
    if (FAILED(hr)) return fail("encoder", hr);
    Com<IWICBitmapFrameEncode> frame;
    Com<IPropertyBag2> options;
    hr = encoder->CreateNewFrame(frame.out(), options.out());
    if (FAILED(hr)) return fail("frame", hr);
    if (options && container == GUID_ContainerFormatJpeg) {
        PROPBAG2 option{};
        option.pstrName = const_cast<LPOLESTR>(L"ImageQuality");
        VARIANT value;
        VariantInit(&value);
        value.vt = VT_R4;
        value.fltVal = quality;
        options->Write(1, &option, &value);
    }
    hr = frame->Initialize(options.p);
    if (FAILED(hr)) return fail("frame", hr);
    hr = frame->SetSize(static_cast<UINT>(width), static_cast<UINT>(height));
    if (FAILED(hr)) return fail("size", hr);
    // ARGB words in memory are B, G, R, A bytes: WIC's 32bppBGRA.
    WICPixelFormatGUID format = keepAlpha ? GUID_WICPixelFormat32bppBGRA : GUID_WICPixelFormat24bppBGR;
    hr = frame->SetPixelFormat(&format);
    if (FAILED(hr)) return fail("pixel format", hr);
    const bool alphaFormat = IsEqualGUID(format, GUID_WICPixelFormat32bppBGRA);
    const bool bgr = IsEqualGUID(format, GUID_WICPixelFormat24bppBGR);
    if (!alphaFormat && !bgr) return fail("pixel format", WINCODEC_ERR_UNSUPPORTEDPIXELFORMAT);
    const UINT stride = static_cast<UINT>(width) * (alphaFormat ? 4 : 3);
    std::vector<BYTE> rows(static_cast<size_t>(stride) * height);
    for (int y = 0; y < height; ++y) {
        BYTE* out = &rows[static_cast<size_t>(y) * stride];
        for (int x = 0; x < width; ++x) {
            const uint32_t p = argb[static_cast<size_t>(y) * width + x];
            *out++ = static_cast<BYTE>(p);
            *out++ = static_cast<BYTE>(p >> 8);
            *out++ = static_cast<BYTE>(p >> 16);
            if (alphaFormat) *out++ = static_cast<BYTE>(p >> 24);
        }
    }
    hr = frame->WritePixels(static_cast<UINT>(height), stride, static_cast<UINT>(rows.size()), rows.data());
    if (FAILED(hr)) return fail("pixels", hr);
    hr = frame->Commit();
    if (FAILED(hr)) return fail("commit", hr);
    hr = encoder->Commit();
    if (FAILED(hr)) return fail("commit", hr);
    return true;
}

}  // namespace

bool win32::decodeImage(const std::string& path, std::vector<uint32_t>* argb, int* width, int* height,
                        std::string* error) {
    auto fail = [&](HRESULT hr) {
        if (error) *error = "cannot read " + path + ": " + win32::describeError(hr);
        return false;
    };
    Com<IWICImagingFactory> wic;
    if (!factory(&wic, error)) return false;
    Com<IWICBitmapDecoder> decoder;
    HRESULT hr = wic->CreateDecoderFromFilename(win32::widen(path).c_str(), nullptr, GENERIC_READ,
                                                WICDecodeMetadataCacheOnDemand, decoder.out());
    if (FAILED(hr)) return fail(hr);
    Com<IWICBitmapFrameDecode> frame;
    hr = decoder->GetFrame(0, frame.out());
    if (FAILED(hr)) return fail(hr);
    // Straight (not premultiplied) alpha, as the file stores it.
    Com<IWICFormatConverter> converter;
    hr = wic->CreateFormatConverter(converter.out());
    if (FAILED(hr)) return fail(hr);
    hr = converter->Initialize(frame.p, GUID_WICPixelFormat32bppBGRA, WICBitmapDitherTypeNone, nullptr, 0.0,
                               WICBitmapPaletteTypeCustom);
    if (FAILED(hr)) return fail(hr);
    UINT w = 0, h = 0;
    hr = converter->GetSize(&w, &h);
    if (FAILED(hr)) return fail(hr);
    if (w == 0 || h == 0 || w > 16384 || h > 16384) {
        if (error) *error = "cannot read " + path + ": a picture of " + std::to_string(w) + " x " +
                            std::to_string(h) + " pixels is not supported";
        return false;
    }
    argb->assign(static_cast<size_t>(w) * h, 0u);
    hr = converter->CopyPixels(nullptr, w * 4, w * h * 4, reinterpret_cast<BYTE*>(argb->data()));
    if (FAILED(hr)) return fail(hr);
    *width = static_cast<int>(w);
    *height = static_cast<int>(h);
    return true;
}

namespace image {

bool savePng(const std::string& path, const uint32_t* argb, int width, int height, std::string* error) {
    return encode(path, GUID_ContainerFormatPng, argb, width, height, true, 1.0f, error);
}

bool savePngFast(const std::string& path, const uint32_t* argb, int width, int height, std::string* error) {
    return savePng(path, argb, width, height, error);
}

bool saveJpeg(const std::string& path, const uint32_t* argb, int width, int height, int quality,
              std::string* error) {
    return encode(path, GUID_ContainerFormatJpeg, argb, width, height, false, quality / 100.0f, error);
}

bool load(const std::string& path, std::vector<uint32_t>* argb, int* width, int* height, std::string* error) {
    return win32::decodeImage(path, argb, width, height, error);
}

}  // namespace image
}  // namespace platform
