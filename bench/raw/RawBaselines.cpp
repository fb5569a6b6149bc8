// The raw baselines, written the way a program on SDL, FreeType and fontconfig alone would
// do the same work. Nothing here may use the engine or the platform layer.
#include "raw/RawBaselines.h"

#include <SDL.h>
#include <SDL_image.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <unordered_map>

namespace raw {

struct Sprites::Impl {
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* sheet = nullptr;
    std::vector<float> xs, ys;
    float angle = 0;
    Motion motion;
    std::vector<SDL_Vertex> vertices;
    ~Impl() {
        if (sheet) SDL_DestroyTexture(sheet);
    }
};

std::unique_ptr<Sprites> Sprites::create(void* sdlRenderer, const std::string& sheet,
                                         const std::vector<float>& xs, const std::vector<float>& ys,
                                         const Motion& motion, std::string* error) {
    auto impl = std::make_unique<Impl>();
    impl->renderer = static_cast<SDL_Renderer*>(sdlRenderer);
    impl->sheet = IMG_LoadTexture(impl->renderer, sheet.c_str());
    if (!impl->sheet) {
        if (error) *error = sheet + ": " + IMG_GetError();
        return nullptr;
    }
    SDL_SetTextureBlendMode(impl->sheet, SDL_BLENDMODE_BLEND);
    impl->xs = xs;
    impl->ys = ys;
    impl->motion = motion;
    impl->vertices.resize(xs.size() * 6);
    std::unique_ptr<Sprites> sprites(new Sprites());
    sprites->impl_ = std::move(impl);
    return sprites;
}

Sprites::~Sprites() = default;

void Sprites::draw(float dt) {
    Impl& m = *impl_;
    m.angle += m.motion.turn * dt;
    const float a = m.angle * 3.14159265f / 180.0f, c = std::cos(a), s = std::sin(a);
    const float u0 = 80.0f / 512, u1 = 96.0f / 512, v0 = 0, v1 = 16.0f / 2048;
    // Corners (x, y up) and their texture coordinates, two triangles per sprite.
    const float corners[6][4] = {{-8, 8, u0, v0}, {8, 8, u1, v0},   {-8, -8, u0, v1},
                                 {8, -8, u1, v1}, {-8, -8, u0, v1}, {8, 8, u1, v0}};
    const SDL_Color white{255, 255, 255, 255};
    SDL_Vertex* out = m.vertices.data();
    for (size_t i = 0; i < m.xs.size(); ++i) {
        m.xs[i] += m.motion.dx * dt;
        m.ys[i] += m.motion.dy * dt;
        const float px = m.xs[i], py = m.ys[i];
        for (const auto& k : corners) {
            out->position.x = k[0] * c - k[1] * s + px;
            out->position.y = 600.0f - (k[1] * c + k[0] * s + py);
            out->color = white;
            out->tex_coord.x = k[2];
            out->tex_coord.y = k[3];
            ++out;
        }
    }
    SDL_RenderGeometry(m.renderer, m.sheet, m.vertices.data(), static_cast<int>(m.vertices.size()),
                       nullptr, 0);
}

void Sprites::clear() {
    SDL_SetRenderDrawColor(impl_->renderer, 0, 0, 0, 255);
    SDL_RenderClear(impl_->renderer);
}

void Sprites::present() { SDL_RenderPresent(impl_->renderer); }

namespace {

// The face fontconfig picks for the game's request: "Meiryo" for Japanese, light.
std::string matchFont(int* index) {
    *index = 0;
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) return {};
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("Meiryo:lang=ja:weight=50"));
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* font = FcFontMatch(config, pattern, &result);
    std::string file;
    if (font) {
        FcChar8* path = nullptr;
        if (FcPatternGetString(font, FC_FILE, 0, &path) == FcResultMatch && path)
            file = reinterpret_cast<const char*>(path);
        FcPatternGetInteger(font, FC_INDEX, 0, index);
        FcPatternDestroy(font);
    }
    FcPatternDestroy(pattern);
    FcConfigDestroy(config);
    return file;
}

}  // namespace

std::string matchTitleFont(int* faceIndex) { return matchFont(faceIndex); }

GlyphTextures::~GlyphTextures() {
    for (void* t : textures_)
        if (t) SDL_DestroyTexture(static_cast<SDL_Texture*>(t));
}

std::unique_ptr<GlyphTextures> titleGlyphs(void* sdlRenderer, const std::vector<std::u16string>& texts,
                                           const std::string& fontFile, int faceIndex, std::string* error) {
    auto* renderer = static_cast<SDL_Renderer*>(sdlRenderer);
    int index = faceIndex;
    const std::string file = fontFile.empty() ? matchFont(&index) : fontFile;
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (file.empty() || FT_Init_FreeType(&library) != 0 ||
        FT_New_Face(library, file.c_str(), index, &face) != 0) {
        if (error) *error = "no font: " + file;
        if (library) FT_Done_FreeType(library);
        return nullptr;
    }
    // The em the game gives a substitute face at a 260-pixel cell (2048 / (2171 + 901) of it).
    FT_Size_RequestRec size{};
    size.type = FT_SIZE_REQUEST_TYPE_NOMINAL;
    size.height = std::lround(2048.0 * 260.0 / (2171.0 + 901.0) * 64.0);
    FT_Request_Size(face, &size);

    // One texture per unique character, made the first time it appears.
    std::unordered_map<char16_t, bool> seen;
    std::vector<uint32_t> texels;
    std::unique_ptr<GlyphTextures> made(new GlyphTextures());
    for (const std::u16string& text : texts) {
        for (char16_t ch : text) {
            if (!seen.try_emplace(ch, true).second) continue;
            if (FT_Load_Char(face, ch, FT_LOAD_RENDER) != 0) continue;
            const FT_Bitmap& bm = face->glyph->bitmap;
            const int width = static_cast<int>(bm.width), height = static_cast<int>(bm.rows);
            if (width == 0 || height == 0) continue;
            texels.resize(static_cast<size_t>(width) * height);
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    texels[static_cast<size_t>(y) * width + x] =
                        (uint32_t{bm.buffer[y * bm.pitch + x]} << 24) | 0x00FFFFFFu;
            SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                               SDL_TEXTUREACCESS_STATIC, width, height);
            if (t) SDL_UpdateTexture(t, nullptr, texels.data(), width * 4);
            made->textures_.push_back(t);
        }
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return made;
}

}  // namespace raw
