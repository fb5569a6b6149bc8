// The font on GDI: CreateFontIndirectW asks the font mapper for "メイリオ" (Shift-JIS, TrueType
// only) and GetGlyphOutlineW gives the 17-level coverage bitmaps. When the mapper's choice
// cannot draw Japanese, the shipped IPAexGothic file is added privately and used instead.
#include "platform/Font.h"

#include <cmath>
#include <cstdio>
#include <cwchar>

#include "platform/common/Font.h"
#include "platform/win32/Win32.h"

namespace platform::font {

struct Font::Impl {
    HDC dc = nullptr;
    HFONT font = nullptr;
    HGDIOBJ previous = nullptr;
    std::wstring privateFile;  // added with FR_PRIVATE, removed again with the font
    ~Impl() {
        if (dc && previous) SelectObject(dc, previous);
        if (font) DeleteObject(font);
        if (dc) DeleteDC(dc);
        if (!privateFile.empty()) RemoveFontResourceExW(privateFile.c_str(), FR_PRIVATE, nullptr);
    }
};

namespace {

// The face shipped with the program: in the data folder beside it (the player package, the
// build tree) or in the working folder's fonts/ (the data folder, once entered).
std::wstring shippedFontFile() {
    wchar_t module[MAX_PATH] = {};
    const DWORD n = GetModuleFileNameW(nullptr, module, MAX_PATH);
    std::wstring dir(module, n);
    const size_t slash = dir.find_last_of(L"\\/");
    dir = slash == std::wstring::npos ? std::wstring() : dir.substr(0, slash + 1);
    for (const std::wstring& candidate :
         {dir + L"data\\fonts\\ipaexg.ttf", dir + L"fonts\\ipaexg.ttf", std::wstring(L"fonts\\ipaexg.ttf")})
        if (GetFileAttributesW(candidate.c_str()) != INVALID_FILE_ATTRIBUTES) return candidate;
    return {};
}
constexpr wchar_t kShippedFace[] = L"IPAexGothic";

HFONT makeFont(const std::wstring& face, int height, int weight) {
    LOGFONTW lf{};
    lf.lfHeight = height;  // positive: the cell height; negative: the em
    lf.lfWeight = weight;
    lf.lfCharSet = SHIFTJIS_CHARSET;
    lf.lfOutPrecision = OUT_TT_ONLY_PRECIS;
    lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    lf.lfQuality = PROOF_QUALITY;
    lf.lfPitchAndFamily = FF_MODERN | DEFAULT_PITCH;
    wcsncpy(lf.lfFaceName, face.c_str(), LF_FACESIZE - 1);
    return CreateFontIndirectW(&lf);
}

std::wstring selectedFace(HDC dc) {
    wchar_t name[LF_FACESIZE] = {};
    const int n = GetTextFaceW(dc, LF_FACESIZE, name);
    return std::wstring(name, n > 0 ? wcsnlen(name, LF_FACESIZE) : 0);
}

// Japanese-capable: the face has glyphs of its own for kana and a common kanji, and for the
// Latin letters, digits and marks the game's texts mix in. A CJK fallback face (Droid Sans
// Fallback, which the mapper may pick for a Shift-JIS request where Meiryo is missing) has the
// first and not the others, and would draw "PRESS SPACE !!" as empty boxes.
bool drawsJapanese(HDC dc) {
    const wchar_t probe[] = L"\u30DF\u3042\u65E5Pa0!";  // ミ, あ, 日, P, a, 0, !
    constexpr int kCount = static_cast<int>(sizeof probe / sizeof probe[0]) - 1;
    WORD indices[kCount] = {};
    if (GetGlyphIndicesW(dc, probe, kCount, indices, GGI_MARK_NONEXISTING_GLYPHS) == GDI_ERROR) return false;
    for (WORD i : indices)
        if (i == 0xFFFF || i == 0) return false;
    return true;
}

bool isRequested(const Request& request, const std::wstring& face) {
    for (const std::string& family : request.families)
        if (_wcsicmp(win32::widen(family).c_str(), face.c_str()) == 0) return true;
    return false;
}

}  // namespace

std::unique_ptr<Font> Font::open(const Request& request, std::string* error, std::function<void()>* deferred) {
    if (deferred) *deferred = nullptr;  // the font mapper keeps no choice of ours
    auto impl = std::make_unique<Impl>();
    auto fail = [&](const std::string& why) {
        if (error) *error = "no font for " + describe(request) + ": " + why;
        return nullptr;
    };
    impl->dc = CreateCompatibleDC(nullptr);
    if (!impl->dc) return fail("no device context");
    const std::wstring wanted = win32::widen(request.families.empty() ? std::string() : request.families[0]);

    // The font mapper's choice for the request, then, when that cannot draw Japanese, the
    // shipped face.
    std::wstring face;
    bool japanese = false;
    std::string file;
    for (int attempt = 0; attempt < 2 && !japanese; ++attempt) {
        std::wstring asked = wanted;
        if (attempt == 1) {
            const std::wstring shipped = shippedFontFile();
            if (shipped.empty()) break;
            if (AddFontResourceExW(shipped.c_str(), FR_PRIVATE, nullptr) == 0) {
                std::fprintf(stderr, "font: cannot add %s: %s\n", win32::narrow(shipped).c_str(),
                             win32::describeError(HRESULT_FROM_WIN32(GetLastError())).c_str());
                break;
            }
            impl->privateFile = shipped;
            asked = kShippedFace;
            file = win32::narrow(shipped);
        }
        HFONT probe = makeFont(asked, request.cellHeight, request.weight);
        if (!probe) continue;
        HGDIOBJ old = SelectObject(impl->dc, probe);
        const std::wstring chosen = selectedFace(impl->dc);
        const bool draws = drawsJapanese(impl->dc);
        SelectObject(impl->dc, old);
        DeleteObject(probe);
        if (attempt == 0 || draws) {
            face = chosen;
            japanese = draws;
        }
    }
    if (face.empty()) return fail("GDI offers no TrueType face");

    // A positive height is the cell height of the requested face itself; a substitute is sized
    // to the em and ascent the requested face would have (see Request::wanted), as on every
    // system, so that text laid out for that face keeps its width.
    std::unique_ptr<Font> font(new Font());
    const bool requested = isRequested(request, face);
    const detail::CellFit substitute = detail::fitSubstitute(request);
    // Positive: the cell height; negative: the em.
    const int height = requested ? request.cellHeight : -static_cast<int>(std::lround(substitute.emPixels));
    impl->font = makeFont(face, height, request.weight);
    if (!impl->font) return fail("CreateFontIndirectW failed for " + win32::narrow(face));
    impl->previous = SelectObject(impl->dc, impl->font);
    TEXTMETRICW tm{};
    if (!GetTextMetricsW(impl->dc, &tm)) return fail("GetTextMetricsW failed for " + win32::narrow(face));
    font->metrics_.tmHeight = request.cellHeight;
    font->metrics_.tmAscent = requested ? tm.tmAscent : substitute.ascent;
    font->metrics_.tmDescent = request.cellHeight - font->metrics_.tmAscent;
    font->metrics_.tmAveCharWidth = tm.tmAveCharWidth;
    font->metrics_.tmMaxCharWidth = tm.tmMaxCharWidth;
    font->file_ = file.empty() ? win32::narrow(face) : file;
    font->family_ = win32::narrow(face);
    font->coversLanguage_ = japanese;
    font->impl_ = std::move(impl);
    return font;
}

Font::~Font() = default;

Glyph Font::glyph(uint32_t character) const {
    Glyph g;
    const MAT2 identity{{0, 1}, {0, 0}, {0, 0}, {0, 1}};
    GLYPHMETRICS gm{};
    HDC dc = impl_->dc;
    const UINT code = character;
    const DWORD size = GetGlyphOutlineW(dc, code, GGO_GRAY4_BITMAP, &gm, 0, nullptr, &identity);
    if (size == GDI_ERROR) {
        // A glyph the face cannot render is drawn as a blank that does not advance.
        g.metrics.gmBlackBoxX = g.metrics.gmBlackBoxY = 1;
        return g;
    }
    g.metrics.gmBlackBoxX = gm.gmBlackBoxX;
    g.metrics.gmBlackBoxY = gm.gmBlackBoxY;
    g.metrics.gmptGlyphOrigin = Point{gm.gmptGlyphOrigin.x, gm.gmptGlyphOrigin.y};
    g.metrics.gmCellIncX = gm.gmCellIncX;
    g.metrics.gmCellIncY = gm.gmCellIncY;
    g.pitch = static_cast<int>((gm.gmBlackBoxX + 3) & ~3u);
    if (size == 0) return g;  // a blank: a 1 x 1 black box and no bitmap
    std::vector<uint8_t> bits(size);
    if (GetGlyphOutlineW(dc, code, GGO_GRAY4_BITMAP, &gm, size, bits.data(), &identity) == GDI_ERROR) return g;
    const size_t needed = static_cast<size_t>(g.pitch) * gm.gmBlackBoxY;
    bits.resize(needed, 0);
    g.bitmap = std::move(bits);
    return g;
}

}  // namespace platform::font
