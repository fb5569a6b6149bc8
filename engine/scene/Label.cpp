// Label: text decoding, layout of the glyph records, the progressive reveal, wrapping and the
// colour step, and the label's part of the capture dump.
#include "engine/scene/Label.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/EngineContext.h"
#include "engine/render/PoligonBufferArray2D.h"
#include "engine/render/GraphicsDevice.h"

namespace brindle {
namespace {

constexpr char16_t kReplacement = 0xFFFD;

void appendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace

std::u16string decodeUtf8(const char* text, size_t maxUnits) {
    std::u16string out;
    if (!text) return out;
    const auto* s = reinterpret_cast<const unsigned char*>(text);
    size_t i = 0;
    while (s[i] != 0) {
        const unsigned char b = s[i++];
        uint32_t cp = kReplacement;
        int need = 0;
        unsigned char lower = 0x80, upper = 0xBF;
        if (b < 0x80) {
            cp = b;
        } else if (b >= 0xC2 && b <= 0xDF) {
            need = 1, cp = b & 0x1F;
        } else if (b >= 0xE0 && b <= 0xEF) {
            need = 2, cp = b & 0x0F;
            if (b == 0xE0) lower = 0xA0;  // overlong
            if (b == 0xED) upper = 0x9F;  // surrogates
        } else if (b >= 0xF0 && b <= 0xF4) {
            need = 3, cp = b & 0x07;
            if (b == 0xF0) lower = 0x90;  // overlong
            if (b == 0xF4) upper = 0x8F;  // beyond U+10FFFF
        }
        // Continuation bytes are taken only while they fit; the first that does not ends the
        // ill-formed sequence (one U+FFFD) and is read again as the start of the next.
        for (; need > 0; --need) {
            if (s[i] < lower || s[i] > upper) {
                cp = kReplacement;
                break;
            }
            cp = (cp << 6) | (s[i++] & 0x3F);
            lower = 0x80, upper = 0xBF;
        }
        if (cp >= 0x10000) {
            if (out.size() + 2 > maxUnits) break;
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            if (out.size() + 1 > maxUnits) break;
            out += static_cast<char16_t>(cp);
        }
    }
    return out;
}

std::string encodeUtf8(const std::u16string& units) {
    std::string out;
    for (size_t i = 0; i < units.size(); ++i) {
        uint32_t cp = units[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
            units[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (units[++i] - 0xDC00);
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = kReplacement;
        }
        appendUtf8(out, cp);
    }
    return out;
}

Label* Label::create(const char* text, float revealSpeed, float scale) {
    Label* label = makeRegistered<Label>(text, revealSpeed);
    label->init();
    label->scale = Vec2(scale, scale);
    label->transformDirty = true;
    return label;
}

Label::Label(const char* text, float speed) : revealSpeed(speed) {
    const std::u16string units = decodeUtf8(text);
    // Sized in one step and filled in place: a loaded record is never moved.
    std::vector<FontCharacterInfo> records(units.size());
    glyphs.swap(records);
    int width = 0;
    for (size_t i = 0; i < units.size(); ++i) {
        glyphs[i].load(units[i]);
        width += glyphs[i].glyphMetrics.gmCellIncX;
    }
    // The height is the first character's black box, negated: it only serves anchoring, and
    // puts the first baseline half that height below the label's position. An empty text has
    // no first character and keeps a size of zero.
    const float height = glyphs.empty() ? 0.0f : -static_cast<float>(glyphs[0].glyphMetrics.gmBlackBoxY);
    size = Vec2(static_cast<float>(width), height);
    anchor = Vec2(0.5f, 0.5f);
    transformDirty = true;
}

void Label::draw(const WorldState& p, uint32_t flags) {
    // The transform step of every node, except that colorDirty is left for the text's own
    // colour step below.
    if ((flags & TransformChanged) || transformDirty) {
        flags |= TransformChanged;
        transformDirty = false;
        composeWorldState(p);
    }
    flushQueuedQuads();  // the sprites drawn before the label show under it
    apply2DRenderState();

    const int penX0 = static_cast<int>(-(anchor.x * size.x));
    const int penY0 = static_cast<int>(anchor.y * size.y);
    // Scale, rotate, translate (row vectors); z is flattened. The label's own scale is part of
    // worldState once, so the text is scaled by it once.
    const float radians = worldState.rotation / 180.0f * 3.1415927f;
    const glm::mat4 matrix =
        glm::translate(glm::mat4(1.0f), glm::vec3(worldState.x, worldState.y, 0.0f)) *
        glm::rotate(glm::mat4(1.0f), radians, glm::vec3(0.0f, 0.0f, 1.0f)) *
        glm::scale(glm::mat4(1.0f), glm::vec3(worldState.scaleX, worldState.scaleY, 0.0f));

    // A hidden label shows nothing and does not advance its reveal; its colour step still runs,
    // as a hidden node's does.
    if (visible) {
        const size_t n = glyphs.size();
        // What shows is what had been revealed before this frame: nothing in the first frame.
        const size_t shown = revealed >= static_cast<float>(n) ? n : static_cast<size_t>(revealed);
        if (!revealComplete) {
            revealed += revealSpeed * engineContext->deltaTime;
            if (revealed >= static_cast<float>(n)) revealComplete = true;
        }
        int x = penX0, y = penY0;
        for (size_t i = 0; i < shown; ++i) {
            glyphs[i].draw(x, y, matrix);
            x += glyphs[i].glyphMetrics.gmCellIncX;
            // The character that crosses the limit stays on the old line.
            if (x >= penX0 + wrapWidth) {
                x = penX0;
                y -= glyphs[0].textMetrics.tmAscent;
            }
        }
        if (device) device->setTextureFilter(platform::gfx::Filter::Nearest);
    }

    // After the text, so a new colour shows from the next frame; the label's own colour, not
    // faded by its parent's alpha.
    if ((flags & ColorChanged) || colorDirty) {
        for (FontCharacterInfo& glyph : glyphs) glyph.setColor(color);
        flags |= ColorChanged;
        colorDirty = false;
    }
    if (visible) drawChildren(flags);
}

void Label::inspect(nlohmann::ordered_json& out) const {
    std::u16string units;
    units.reserve(glyphs.size());
    for (const FontCharacterInfo& glyph : glyphs) units += glyph.character;
    out["text"] = encodeUtf8(units);
    out["revealed"] = revealed;
}

}  // namespace brindle
