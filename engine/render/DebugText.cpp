// The debug text overlay: the built-in font block, line layout into a fixed quad array and
// the one draw call per frame.
#include "engine/render/DebugText.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>

#include "engine/render/GraphicsDevice.h"

namespace brindle {

namespace detail {
// The font block, written into the build by mimosa-fontgen from tools/fontgen/glyphs.txt.
extern const unsigned char kDebugFont[];
extern const std::size_t kDebugFontSize;
}  // namespace detail

namespace {

// The overlay the functions below work on: the runtime's, installed by installDebugTextOverlay.
DebugTextOverlay* overlay = nullptr;

// Little-endian reads within the font block; false past its end.
class BlockReader {
public:
    BlockReader(const unsigned char* data, size_t size) : data_(data), size_(size) {}
    bool skip(size_t n) { return (pos_ += n) <= size_; }
    template <class T>
    bool read(T* out) {
        if (pos_ + sizeof(T) > size_) return false;
        uint64_t v = 0;
        for (size_t i = 0; i < sizeof(T); ++i) v |= uint64_t(data_[pos_ + i]) << (8 * i);
        pos_ += sizeof(T);
        *out = static_cast<T>(v);
        return true;
    }
    const unsigned char* here() const { return data_ + pos_; }
    size_t remaining() const { return pos_ <= size_ ? size_ - pos_ : 0; }

private:
    const unsigned char* data_;
    size_t size_, pos_ = 0;
};

bool fontError(const char* what) {
    std::fprintf(stderr, "debug text: the built-in font is damaged (%s)\n", what);
    return false;
}

bool loadFont(platform::gfx::Device& device) {
    BlockReader r(detail::kDebugFont, detail::kDebugFontSize);
    uint16_t lineHeight = 0, unused16 = 0;
    uint32_t width = 0, height = 0, texelDataSize = 0, glyphCount = 0;
    if (!r.skip(4) || !r.read(&lineHeight) || !r.read(&width) || !r.read(&height) ||
        !r.read(&unused16) || !r.read(&unused16) || !r.read(&unused16) || !r.read(&unused16) ||
        !r.read(&texelDataSize))
        return fontError("short header");
    if (width == 0 || height == 0 || width > 4096 || height > 4096 ||
        texelDataSize != width * height * 4 || r.remaining() < texelDataSize)
        return fontError("texel size");
    platform::gfx::Texels texels(static_cast<size_t>(width) * height);
    for (uint32_t& t : texels) r.read(&t);
    overlay->fontTexture = device.createTexture(static_cast<int>(width), static_cast<int>(height), std::move(texels));
    overlay->textureWidth = static_cast<int32_t>(width);
    overlay->textureHeight = static_cast<int32_t>(height);
    overlay->lineHeight = lineHeight;

    if (!r.read(&glyphCount) || r.remaining() < size_t(glyphCount) * 20) return fontError("glyph table");
    for (uint32_t i = 0; i < glyphCount; ++i) {
        BitmapGlyph g;
        uint16_t unused = 0;
        r.read(&g.code), r.read(&g.x), r.read(&g.y), r.read(&g.width), r.read(&g.height);
        r.read(&g.xOffset), r.read(&g.yOffset), r.read(&g.advance), r.read(&unused);
        overlay->glyphs[g.code] = g;
    }
    return true;
}

// A byte's glyph, looked up as a sign-extended code: bytes of 128 and above find none.
const BitmapGlyph* glyphFor(char byte) {
    const auto code = static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(byte)));
    const auto it = overlay->glyphs.find(code);
    return it == overlay->glyphs.end() ? nullptr : &it->second;
}

void addQuad(const BitmapGlyph& g, int32_t penX, int32_t y, int32_t lineTop, uint32_t color) {
    const float left = static_cast<float>(penX) + 0.5f + g.xOffset;
    const float top = static_cast<float>(y) + 0.5f + g.yOffset + static_cast<float>(lineTop);
    const float right = left + g.width, bottom = top + g.height;
    const float tw = static_cast<float>(overlay->textureWidth), th = static_cast<float>(overlay->textureHeight);
    const float uLeft = g.x / tw, uRight = (g.x + g.width) / tw;
    const float vTop = g.y / th, vBottom = (g.y + g.height) / th;
    const size_t first = static_cast<size_t>(overlay->quadCount) * 6;
    if (overlay->quadArray.size() < first + 6) overlay->quadArray.resize(first + 6);  // within its reserve
    OverlayVertex* v = &overlay->quadArray[first];
    v[0] = {right, bottom, 0.0f, 1.0f, color, uRight, vBottom};
    v[1] = {right, top, 0.0f, 1.0f, color, uRight, vTop};
    v[2] = {left, bottom, 0.0f, 1.0f, color, uLeft, vBottom};
    v[3] = {right, top, 0.0f, 1.0f, color, uRight, vTop};
    v[4] = {left, top, 0.0f, 1.0f, color, uLeft, vTop};
    v[5] = {left, bottom, 0.0f, 1.0f, color, uLeft, vBottom};
    ++overlay->quadCount;
}

void layOut(int32_t x, int32_t y, uint32_t color, const TextStyle* style, const char* text, size_t length) {
    const bool limited = style && style->wrap;
    const int64_t maxWidth = limited ? style->maxWidth : 0;
    int32_t lineTop = 0;
    size_t pos = 0;
    while (pos < length) {
        // Measure one line: [pos, end) are its characters; next is where the following
        // line starts.
        int64_t width = 0;
        size_t end = pos, next = pos;
        bool broken = false;
        while (next < length) {
            const char byte = text[next];
            if (byte == '\n') {
                end = next++;
                broken = true;
                break;
            }
            const BitmapGlyph* g = glyphFor(byte);
            if (g && limited && width + g->advance >= maxWidth) {
                broken = true;
                if (next == pos) {  // the line's only character stays, whatever its width
                    width += g->advance;
                    ++next;
                }
                end = next;
                break;
            }
            if (g) width += g->advance;
            end = ++next;
        }

        int32_t penX = x;
        if (style && style->align == 1) {
            penX = static_cast<int32_t>(x - width);
        } else if (style && style->align != 0) {
            penX = static_cast<int32_t>(x - static_cast<int32_t>(static_cast<uint32_t>(width) / 2));
        }
        for (size_t i = pos; i < end; ++i) {
            const BitmapGlyph* g = glyphFor(text[i]);
            if (!g) continue;
            if (overlay->quadCount >= overlay->quadCapacity) return;
            addQuad(*g, penX, y, lineTop, color);
            penX += g->advance;
        }
        if (broken) lineTop += overlay->lineHeight;
        pos = next;
    }
}

bool printV(int32_t x, int32_t y, uint32_t color, const TextStyle* style, const char* format, va_list args) {
    if (!overlay || overlay->quadCount >= overlay->quadCapacity || !format) return false;
    // vsnprintf cuts a longer text at the buffer's end instead of overrunning it.
    const int written = std::vsnprintf(overlay->formatBuffer.data(), overlay->formatBuffer.size(), format, args);
    if (written < 0) return false;
    const size_t length = std::strlen(overlay->formatBuffer.data());
    if (overlay->texts.size() < static_cast<size_t>(overlay->quadCapacity))
        overlay->texts.emplace_back(overlay->formatBuffer.data(), length);
    layOut(x, y, color, style, overlay->formatBuffer.data(), length);
    return true;
}

}  // namespace

bool DebugTextOverlay::load(platform::gfx::Device& device) {
    DebugTextOverlay* previous = overlay;
    overlay = this;  // the font reader below fills the overlay it works on
    formatBuffer.assign(kDebugTextFormatLength + 1, '\0');
    const bool loaded = loadFont(device);
    overlay = previous;
    if (!loaded) return false;
    // Reserved whole but filled as text comes: most frames print little or nothing, and the
    // pages of the unused part are never touched.
    quadArray.reserve(static_cast<size_t>(kDebugTextCapacity) * 6);
    quadCapacity = kDebugTextCapacity;
    return true;
}

void installDebugTextOverlay(DebugTextOverlay* installed) { overlay = installed; }

bool debugTextPrint(int32_t x, int32_t y, uint32_t color, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const bool ok = printV(x, y, color, nullptr, format, args);
    va_end(args);
    return ok;
}

bool debugTextPrintStyled(int32_t x, int32_t y, uint32_t color, const TextStyle* style,
                          const char* format, ...) {
    va_list args;
    va_start(args, format);
    const bool ok = printV(x, y, color, style, format, args);
    va_end(args);
    return ok;
}

bool debugTextDraw() {
    if (!device || !overlay || !overlay->fontTexture) return false;
    if (overlay->quadCount == 0 || !overlay->visible) return true;
    const bool blend = device->alphaBlend();
    const auto cull = device->cullMode();
    const auto filter = device->textureFilter();
    device->setAlphaBlend(true);
    // The quads wind counter-clockwise on screen, so culling clockwise keeps them.
    device->setCullMode(platform::gfx::CullMode::Clockwise);
    device->setTextureFilter(platform::gfx::Filter::Nearest);
    device->setTexture(overlay->fontTexture.get());
    device->drawScreen(platform::gfx::Primitive::TriangleList, overlay->quadArray.data(), overlay->quadCount * 2);
    device->setAlphaBlend(blend);
    device->setCullMode(cull);
    device->setTextureFilter(filter);
    return true;
}

void debugTextSetVisible(bool visible) {
    if (overlay) overlay->visible = visible;
}
bool debugTextVisible() { return overlay && overlay->visible; }

void debugTextReset() {
    if (!overlay) return;
    overlay->quadCount = 0;
    overlay->frameTexts.swap(overlay->texts);
    overlay->texts.clear();
}

std::span<const OverlayVertex> debugTextVertices() {
    if (!overlay) return {};
    return {overlay->quadArray.data(), static_cast<size_t>(overlay->quadCount) * 6};
}

int debugTextQuadCount() { return overlay ? overlay->quadCount : 0; }

namespace {
const std::vector<std::string> kNoTexts;
}  // namespace

const std::vector<std::string>& debugTextQueuedTexts() { return overlay ? overlay->texts : kNoTexts; }
const std::vector<std::string>& debugTextFrameTexts() { return overlay ? overlay->frameTexts : kNoTexts; }

}  // namespace brindle
