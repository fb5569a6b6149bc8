// Glyph records: coverage into white texels, the unit quad, the glyph matrix, and drawing
// through the label's matrix. Also the default glyph source over the platform font.
#include "engine/render/FontCharacterInfo.h"

#include <cstdio>
#include <functional>
#include <future>
#include <mutex>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/GraphicsDevice.h"
#include "engine/core/Fatal.h"

namespace brindle {
namespace {

// The platform font, opened once for every record: a font object per record would buy
// nothing but the cost of reopening the face.
class PlatformGlyphSource : public PlatformFontSource {
public:
    explicit PlatformGlyphSource(std::string cacheFolder) { request_.cacheFolder = std::move(cacheFolder); }
    ~PlatformGlyphSource() override {
        if (opener_.joinable()) opener_.join();
    }
    // Starts opening the font on a thread of its own; the first open() takes it. Opening the
    // font and rendering the first labels' glyphs are most of their first cost, and the
    // start-up has other work (the device, the default sheet) to do meanwhile. The thread
    // hands the font over as soon as it is open, then renders the glyphs of text into the
    // shared cache, one at a time under the lock, so that labels made meanwhile take those
    // done and render any other themselves. Last, it writes down fontconfig's choice for the
    // next start, when fontconfig was asked.
    void openInBackground(std::u16string text) override {
        if (tried_ || opening_.valid()) return;
        if (opener_.joinable()) opener_.join();
        std::promise<Opened> promise;
        std::future<Opened> opening = promise.get_future();
        try {
            opener_ = std::thread(&PlatformGlyphSource::openAhead, this, std::move(text), std::move(promise));
        } catch (const std::system_error&) {
            return;  // no thread to be had: open() opens the font itself
        }
        opening_ = std::move(opening);
    }
    bool open(std::string* error) override {
        if (!tried_) {
            tried_ = true;
            // Without a start in the background the font opens here, on the caller's thread.
            Opened opened = opening_.valid() ? opening_.get() : openFont();
            font_ = std::move(opened.font);
            error_ = std::move(opened.error);
            if (font_ && !font_->coversLanguage())
                std::fprintf(stderr,
                             "font: no Japanese font for %s; using %s (%s), so Japanese text "
                             "shows as empty boxes\n",
                             platform::font::describe(request_).c_str(),
                             font_->family().c_str(), font_->file().c_str());
        }
        if (!font_ && error) *error = error_;
        return font_ != nullptr;
    }
    const TextMetrics& textMetrics() override { return font_->textMetrics(); }
    std::shared_ptr<const Glyph> glyph(char16_t character) override {
        std::lock_guard<std::mutex> lock(mutex_);
        return cachedGlyph(*font_, character);
    }
    void close() override {
        if (opener_.joinable()) opener_.join();
        opening_ = {};
        cache_.clear();
        font_.reset();
        error_.clear();
        tried_ = false;
    }

private:
    struct Opened {
        std::unique_ptr<platform::font::Font> font;
        std::string error;
    };
    // The character's glyph from the cache, rendered into it the first time. Under mutex_.
    const std::shared_ptr<const Glyph>& cachedGlyph(const platform::font::Font& font, char16_t character) {
        auto& slot = cache_[character];
        if (!slot) slot = std::make_shared<const Glyph>(font.glyph(character));
        return slot;
    }
    // The opener's thread. The font it renders with stays alive until close() or the
    // destructor, which wait for this thread first.
    void openAhead(std::u16string text, std::promise<Opened> promise) {
        std::function<void()> remember;
        const platform::font::Font* font = nullptr;
        try {
            Opened opened = openFont(&remember);
            font = opened.font.get();
            promise.set_value(std::move(opened));
        } catch (...) {
            promise.set_exception(std::current_exception());
            return;
        }
        if (font)
            for (char16_t c : text) {
                std::lock_guard<std::mutex> lock(mutex_);
                cachedGlyph(*font, c);
            }
        if (remember) remember();
    }
    Opened openFont(std::function<void()>* rememberLater = nullptr) const {
        Opened opened;
        opened.font = platform::font::Font::open(request_, &opened.error, rememberLater);
        return opened;
    }
    platform::font::Request request_;  // what is asked of the platform, set before any thread starts
    bool tried_ = false;
    std::thread opener_;           // from openInBackground until close
    std::future<Opened> opening_;  // valid from openInBackground until the first open()
    std::string error_;
    std::unique_ptr<platform::font::Font> font_;
    std::mutex mutex_;  // the cache, and the face's rendering, while the opener renders ahead
    std::unordered_map<char16_t, std::shared_ptr<const Glyph>> cache_;
};

// Where records load from when no runtime is up: a programmer's error, reported as a font
// that cannot be had.
class NoFontSource : public GlyphSource {
public:
    bool open(std::string* error) override {
        if (error) *error = "no font: the runtime is not running";
        return false;
    }
    const TextMetrics& textMetrics() override { return metrics_; }
    std::shared_ptr<const Glyph> glyph(char16_t) override { return nullptr; }

private:
    const TextMetrics metrics_{};
};

// The ways in, not owned here: the runtime's platform font, and the source a test put in
// its place.
PlatformFontSource* platformFont = nullptr;
GlyphSource* installedSource = nullptr;

// White texels with the coverage as alpha, for one row. Sixteen at a time, so that the compiler
// makes vector code of it.
void whiteTexels(const uint8_t* __restrict levels, uint32_t* __restrict out, size_t count) {
    auto texel = [](uint8_t level) { return (coverageAlpha(level) << 24) | 0x00FFFFFFu; };
    size_t x = 0;
    for (; x + 16 <= count; x += 16)
        for (size_t k = 0; k < 16; ++k) out[x + k] = texel(levels[x + k]);
    for (; x < count; ++x) out[x] = texel(levels[x]);
}

// The unit quad as a triangle strip: top edge y = 0, bottom edge y = -1, texture row 0 on top.
// z is 1 here and flattened by the label's matrix.
void writeUnitQuad(platform::gfx::Vertex* v) {
    v[0] = {0.0f, -1.0f, 1.0f, 0xFFFFFFFFu, 0.0f, 1.0f};
    v[1] = {0.0f, 0.0f, 1.0f, 0xFFFFFFFFu, 0.0f, 0.0f};
    v[2] = {1.0f, -1.0f, 1.0f, 0xFFFFFFFFu, 1.0f, 1.0f};
    v[3] = {1.0f, 0.0f, 1.0f, 0xFFFFFFFFu, 1.0f, 0.0f};
}

}  // namespace

std::unique_ptr<PlatformFontSource> PlatformFontSource::create(const std::string& cacheFolder) {
    return std::make_unique<PlatformGlyphSource>(cacheFolder);
}

void installPlatformFont(PlatformFontSource* font) { platformFont = font; }

GlyphSource& glyphSource() {
    if (installedSource) return *installedSource;
    if (platformFont) return *platformFont;
    static NoFontSource none;  // holds nothing that changes
    return none;
}

GlyphSource* setGlyphSource(GlyphSource* source) {
    GlyphSource* previous = installedSource;
    installedSource = source;
    return previous;
}

void closePlatformFont() {
    if (platformFont) platformFont->close();
}

void openPlatformFontInBackground(std::u16string text) {
    if (platformFont) platformFont->openInBackground(std::move(text));
}

namespace {

// The texture of each glyph some record shows, on the device it was made for. An entry holds
// its glyph (so that no other glyph can take its address while the entry stands) and goes
// with the last record's hold on the texture.
struct SharedGlyphTexture {
    std::shared_ptr<const Glyph> glyph;
    std::weak_ptr<platform::gfx::Texture> texture;
};
using GlyphTextureKey = std::pair<const Glyph*, const platform::gfx::Device*>;
struct GlyphTextureKeyHash {
    size_t operator()(const GlyphTextureKey& k) const {
        return std::hash<const void*>{}(k.first) ^ (std::hash<const void*>{}(k.second) << 1);
    }
};
std::unordered_map<GlyphTextureKey, SharedGlyphTexture, GlyphTextureKeyHash>& sharedGlyphTextures() {
    static auto* table = new std::unordered_map<GlyphTextureKey, SharedGlyphTexture, GlyphTextureKeyHash>;
    return *table;  // never destroyed: textures may go at exit after it would
}

}  // namespace

void FontCharacterInfo::load(char16_t wanted) {
    GlyphSource& source = glyphSource();
    std::string error;
    if (!source.open(&error)) {
        std::fprintf(stderr, "FontCharacterInfo: %s\n", error.c_str());
        reportFatal(fatal::kNoFont);
    }
    character = wanted;
    textMetrics = source.textMetrics();
    const std::shared_ptr<const Glyph> glyph = source.glyph(wanted);
    glyphMetrics = glyph->metrics;

    // Rows are padded to 4 texels as the bitmap's rows are, so texels map one to one onto
    // units of the quad; padding and blank glyphs come out transparent.
    const int width = static_cast<int>((glyphMetrics.gmBlackBoxX + 3u) & ~3u);
    const int height = static_cast<int>(glyphMetrics.gmBlackBoxY);
    const GlyphTextureKey key{glyph.get(), device};
    if (device && width > 0 && height > 0) {
        if (auto it = sharedGlyphTextures().find(key); it != sharedGlyphTextures().end())
            glyphTexture = it->second.texture.lock();
    }
    if (device && width > 0 && height > 0 && !glyphTexture) {
        const bool hasBitmap = glyph->pitch >= width &&
                               glyph->bitmap.size() >= static_cast<size_t>(glyph->pitch) * height;
        platform::gfx::Texels texels;
        if (hasBitmap) {
            texels.resize(static_cast<size_t>(width) * height);
            for (int y = 0; y < height; ++y)
                whiteTexels(&glyph->bitmap[static_cast<size_t>(y) * glyph->pitch],
                            texels.data() + static_cast<size_t>(y) * width, static_cast<size_t>(width));
        } else {
            texels.assign(static_cast<size_t>(width) * height, 0x00FFFFFFu);
        }
        std::unique_ptr<platform::gfx::Texture> made = device->createTexture(width, height, std::move(texels));
        glyphTexture = std::shared_ptr<platform::gfx::Texture>(made.release(), [key](platform::gfx::Texture* t) {
            sharedGlyphTextures().erase(key);
            delete t;
        });
        sharedGlyphTextures()[key] = SharedGlyphTexture{glyph, glyphTexture};
    }

    vertexBuffer = std::make_unique<platform::gfx::VertexBuffer>(4);
    writeUnitQuad(vertexBuffer->lock());
    vertexBuffer->unlock();

    // Scale by (W, H, 1), then move to the black box's top-left corner (row vectors, so glm
    // takes the reverse order).
    glyphMatrix = glm::translate(glm::mat4(1.0f),
                                 glm::vec3(static_cast<float>(glyphMetrics.gmptGlyphOrigin.x),
                                           static_cast<float>(glyphMetrics.gmptGlyphOrigin.y), 0.0f)) *
                  glm::scale(glm::mat4(1.0f),
                             glm::vec3(static_cast<float>(width), static_cast<float>(height), 1.0f));
}

void FontCharacterInfo::draw(int penX, int penY, const glm::mat4& worldMatrix) const {
    if (!device || !vertexBuffer || !glyphTexture) return;
    // Half a pixel left and up puts texel centres on pixel centres.
    const glm::mat4 pen = glm::translate(
        glm::mat4(1.0f), glm::vec3(static_cast<float>(penX) - 0.5f, static_cast<float>(penY) + 0.5f, 0.0f));
    device->setAlphaBlend(true);
    // The glyphs are drawn at a quarter to half their size; nearest sampling would break them up.
    device->setTextureFilter(platform::gfx::Filter::Linear);
    device->setTransform(platform::gfx::TransformState::World, worldMatrix * pen * glyphMatrix);
    device->setTexture(glyphTexture.get());
    device->draw(platform::gfx::Primitive::TriangleStrip, *vertexBuffer, 0, 2);
}

void FontCharacterInfo::setColor(uint32_t color) {
    if (!vertexBuffer) return;
    platform::gfx::Vertex* v = vertexBuffer->lock();
    for (int i = 0; i < vertexBuffer->size(); ++i) v[i].diffuse = color;
    vertexBuffer->unlock();
}

}  // namespace brindle
