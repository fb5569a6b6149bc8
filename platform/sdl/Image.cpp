// Picture files: loading with clear reasons (PNG with libpng and JPEG with libjpeg here, any
// other kind through SDL2_image), and encoding screenshots and assets in memory before one
// checked write.
#include "platform/Image.h"

#include <SDL.h>
#include <SDL_image.h>
#include <dlfcn.h>
#include <libdeflate.h>
#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstdio>  // jpeglib.h needs FILE declared first
#include <jpeglib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <system_error>

#include "platform/Files.h"
#include "platform/sdl/PictureFile.h"

namespace platform::image {
namespace {

constexpr char kIncomplete[] = "the picture is incomplete: the file ends early";

// --- SDL2_image, loaded when first needed --------------------------------------------------
// Linked, it and what it pulls in (TIFF, WebP and their codecs, a dozen libraries) would be
// loaded and relocated before the game's main() runs, for the kinds of picture the game never
// reads; PNG and JPEG files are decoded here without it.

struct PictureLibrary {
    decltype(&IMG_Load_RW) Load_RW = nullptr;
    decltype(&IMG_SavePNG_RW) SavePNG_RW = nullptr;
    decltype(&IMG_SaveJPG_RW) SaveJPG_RW = nullptr;
};

// The process's SDL2_image, loaded once; null with the reason (naming the library) when it
// cannot be. Neither the library nor its table is ever let go.
const PictureLibrary* pictureLibrary(std::string* error) {
    static std::once_flag once;
    static PictureLibrary table;
    static const PictureLibrary* loaded = nullptr;
    static std::string reason;
    std::call_once(once, [] {
        constexpr char kLibrary[] = "libSDL2_image-2.0.so.0";
        void* handle = dlopen(kLibrary, RTLD_LAZY | RTLD_LOCAL);
        if (!handle) {
            const char* why = dlerror();
            reason = std::string("cannot load the picture library ") + kLibrary + ": " + (why ? why : "no reason given");
            return;
        }
        // dlsym's void* becomes each pointer's own type; POSIX guarantees the conversion.
        auto lookUp = [&](auto* pointer, const char* name) {
            *pointer = reinterpret_cast<std::remove_reference_t<decltype(*pointer)>>(dlsym(handle, name));
            if (!*pointer && reason.empty()) reason = std::string("the picture library ") + kLibrary + " lacks " + name;
        };
        lookUp(&table.Load_RW, "IMG_Load_RW");
        lookUp(&table.SavePNG_RW, "IMG_SavePNG_RW");
        lookUp(&table.SaveJPG_RW, "IMG_SaveJPG_RW");
        if (reason.empty()) loaded = &table;
    });
    if (!loaded && error) *error = reason;
    return loaded;
}

SDL_Surface* wrap(const uint32_t* argb, int width, int height) {
    return SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(argb), width, height, 32,
                                              width * 4, SDL_PIXELFORMAT_ARGB8888);
}

// An SDL stream that appends to a byte vector, so that the encoders never see the file and
// every failure of the write itself is ours to check.
SDL_RWops* memoryWriter(std::vector<unsigned char>* out) {
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) return nullptr;
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->hidden.unknown.data1 = out;
    rw->size = [](SDL_RWops* c) -> Sint64 {
        return static_cast<Sint64>(static_cast<std::vector<unsigned char>*>(c->hidden.unknown.data1)->size());
    };
    rw->seek = [](SDL_RWops* c, Sint64 offset, int whence) -> Sint64 {
        const auto* bytes = static_cast<std::vector<unsigned char>*>(c->hidden.unknown.data1);
        // Only asking where the end is: the encoders write straight through.
        if (offset == 0 && (whence == RW_SEEK_CUR || whence == RW_SEEK_END))
            return static_cast<Sint64>(bytes->size());
        return SDL_SetError("a picture being encoded cannot be rewound");
    };
    rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    rw->write = [](SDL_RWops* c, const void* data, size_t size, size_t count) -> size_t {
        auto* bytes = static_cast<std::vector<unsigned char>*>(c->hidden.unknown.data1);
        const auto* p = static_cast<const unsigned char*>(data);
        bytes->insert(bytes->end(), p, p + size * count);
        return count;
    };
    rw->close = [](SDL_RWops* c) -> int {
        SDL_FreeRW(c);
        return 0;
    };
    return rw;
}

using Encoder = int (*)(SDL_Surface*, SDL_RWops*, int quality);

// Encodes the surface (and frees it) in memory, then writes the file in one checked step.
bool encodeAndWrite(const std::string& path, SDL_Surface* s, Encoder encode, int quality, std::string* error) {
    std::vector<unsigned char> bytes;
    SDL_RWops* rw = memoryWriter(&bytes);
    std::string reason;
    const PictureLibrary* library = pictureLibrary(&reason);
    const bool encoded = rw && library && encode(s, rw, quality) == 0;  // the encoder closes rw
    if (rw && !library) SDL_RWclose(rw);
    if (!encoded && library) reason = SDL_GetError();  // what IMG_GetError stands for
    SDL_FreeSurface(s);
    if (!encoded) {
        if (error) *error = "cannot write " + path + ": " + reason;
        return false;
    }
    return files::replaceFile(path, std::string(bytes.begin(), bytes.end()), error);
}

bool save(const std::string& path, const uint32_t* argb, int width, int height, Encoder encode, int quality,
          std::string* error) {
    SDL_Surface* s = wrap(argb, width, height);
    if (!s) {
        if (error) *error = "cannot write " + path + ": " + SDL_GetError();
        return false;
    }
    return encodeAndWrite(path, s, encode, quality, error);
}

// The picture's colours, alpha included, in ascending order when there are 256 or fewer;
// none when there are more. Touches no SDL state, so any thread may ask.
std::vector<uint32_t> fewColours(const uint32_t* argb, int width, int height) {
    const size_t count = static_cast<size_t>(width) * height;
    std::vector<uint32_t> colours;
    uint32_t last = 0;
    bool any = false;
    for (size_t i = 0; i < count; ++i) {
        const uint32_t c = argb[i];
        if (any && c == last) continue;  // runs are the rule in pictures of few colours
        any = true;
        last = c;
        if (std::find(colours.begin(), colours.end(), c) != colours.end()) continue;
        if (colours.size() == 256) return {};
        colours.push_back(c);
    }
    std::sort(colours.begin(), colours.end());
    return colours;
}

// An 8-bit copy with a palette of the picture's colours, alpha included; null when it has
// more than 256 of them (or SDL has no memory for the copy).
SDL_Surface* indexedCopy(const uint32_t* argb, int width, int height) {
    const std::vector<uint32_t> colours = fewColours(argb, width, height);
    if (colours.empty()) return nullptr;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 8, SDL_PIXELFORMAT_INDEX8);
    if (!s) return nullptr;
    std::vector<SDL_Color> palette(colours.size());
    for (size_t i = 0; i < colours.size(); ++i)
        palette[i] = {static_cast<Uint8>(colours[i] >> 16), static_cast<Uint8>(colours[i] >> 8),
                      static_cast<Uint8>(colours[i]), static_cast<Uint8>(colours[i] >> 24)};
    if (SDL_SetPaletteColors(s->format->palette, palette.data(), 0, static_cast<int>(palette.size())) != 0) {
        SDL_FreeSurface(s);
        return nullptr;
    }
    for (int y = 0; y < height; ++y) {
        Uint8* row = static_cast<Uint8*>(s->pixels) + static_cast<size_t>(y) * s->pitch;
        for (int x = 0; x < width; ++x) {
            const uint32_t c = argb[static_cast<size_t>(y) * width + x];
            row[x] = static_cast<Uint8>(std::lower_bound(colours.begin(), colours.end(), c) - colours.begin());
        }
    }
    return s;
}

uint32_t bigEndian(const unsigned char* p, int n) {
    uint32_t v = 0;
    for (int i = 0; i < n; ++i) v = (v << 8) | p[i];
    return v;
}

// The chunks from the signature on; complete once IEND is whole.
bool pngEndsEarly(const unsigned char* b, size_t n) {
    size_t i = 8;
    while (i + 8 <= n) {
        const size_t length = bigEndian(b + i, 4);
        if (length > n || i + 12 + length > n) return true;
        if (std::memcmp(b + i + 4, "IEND", 4) == 0) return false;
        i += 12 + length;
    }
    return true;
}

// The markers from SOI on, across each scan's entropy-coded data (where 0xFF is followed by
// 0x00 or a restart marker); complete once EOI is reached. Bytes that are not a marker where
// one must be are the decoder's business, not a short file.
bool jpegEndsEarly(const unsigned char* b, size_t n) {
    size_t i = 2;
    for (;;) {
        if (i >= n) return true;
        if (b[i] != 0xFF) return false;
        while (i < n && b[i] == 0xFF) ++i;  // fill bytes
        if (i >= n) return true;
        const unsigned char marker = b[i++];
        if (marker == 0xD9) return false;  // EOI
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;  // no length
        if (i + 2 > n) return true;
        const size_t end = i + bigEndian(b + i, 2);
        if (end > n) return true;
        i = end;
        if (marker != 0xDA) continue;  // SOS: its scan data follows the header
        while (i < n && !(b[i] == 0xFF && i + 1 < n && b[i + 1] != 0x00 &&
                          !(b[i + 1] >= 0xD0 && b[i + 1] <= 0xD7)))
            ++i;
        if (i + 1 >= n) return true;
    }
}

// --- JPEG ------------------------------------------------------------------------------
// JPEGs are decoded here with libjpeg rather than through SDL2_image, which hands a CMYK or
// YCCK picture out as RGBA with its cyan in the blue channel and its black in alpha (red and
// blue swapped, the black lost), and keeps libjpeg's warnings about damaged data to itself.
// Everything else is decoded as SDL2_image decodes it (libjpeg's defaults, RGB out).

struct JpegErrors {
    jpeg_error_mgr manager;
    std::jmp_buf escape;
    std::string firstWarning;  // libjpeg's words for the first damage it read past
    int warnings = 0;
};

void jpegFatal(j_common_ptr info) {
    auto* errors = reinterpret_cast<JpegErrors*>(info->err);
    std::longjmp(errors->escape, 1);
}

void jpegMessage(j_common_ptr info, int level) {
    if (level >= 0) return;  // traces
    auto* errors = reinterpret_cast<JpegErrors*>(info->err);
    if (errors->warnings++ == 0) {
        char text[JMSG_LENGTH_MAX];
        info->err->format_message(info, text);
        errors->firstWarning = text;
    }
}

// The largest picture decoded: far past any texture's limit (8192 x 8192), short of the
// memory an absurd header would ask for (a PNG of 112 bytes can claim 32772 x 262148 pixels,
// a surface of 8.6 GB that SDL would clear before the decoder finds the data missing).
constexpr unsigned long long kLargestJpegPixels = 1ull << 28;
constexpr unsigned long long kLargestPngPixels = kLargestJpegPixels;

std::string tooLarge(unsigned long long width, unsigned long long height) {
    return "the picture is " + std::to_string(width) + " x " + std::to_string(height) + " pixels, more than any texture holds";
}

// Adobe's writers store CMYK inverted (0 is full ink); a file without its marker is taken
// as plain CMYK. Either way red, green and blue are what is left once the ink is laid down.
void cmykRowToRgb(const uint8_t* in, uint8_t* out, unsigned width, bool inverted) {
    for (unsigned x = 0; x < width; ++x, in += 4, out += 3) {
        unsigned c = in[0], m = in[1], y = in[2], k = in[3];
        if (!inverted) c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
        out[0] = static_cast<uint8_t>((c * k + 127) / 255);
        out[1] = static_cast<uint8_t>((m * k + 127) / 255);
        out[2] = static_cast<uint8_t>((y * k + 127) / 255);
    }
}

// The picture as an RGB24 surface, or null with libjpeg's reason in error. Damage libjpeg
// read past (it still gives a picture) is counted in warning.
SDL_Surface* decodeJpeg(const unsigned char* bytes, size_t size, std::string* error, std::string* warning) {
    jpeg_decompress_struct info{};
    JpegErrors errors;
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = jpegFatal;
    errors.manager.emit_message = jpegMessage;
    SDL_Surface* volatile surface = nullptr;
    if (setjmp(errors.escape)) {
        char text[JMSG_LENGTH_MAX];
        info.err->format_message(reinterpret_cast<j_common_ptr>(&info), text);
        if (error) *error = text;
        jpeg_destroy_decompress(&info);
        SDL_FreeSurface(surface);
        return nullptr;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes, static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    info.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    jpeg_calc_output_dimensions(&info);
    if (static_cast<unsigned long long>(info.output_width) * info.output_height > kLargestJpegPixels) {
        if (error)
            *error = "the picture is " + std::to_string(info.output_width) + " x " + std::to_string(info.output_height) +
                     " pixels, more than any texture holds";
        jpeg_destroy_decompress(&info);
        return nullptr;
    }
    surface = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(info.output_width), static_cast<int>(info.output_height),
                                             24, SDL_PIXELFORMAT_RGB24);
    if (!surface) {
        if (error) *error = SDL_GetError();
        jpeg_destroy_decompress(&info);
        return nullptr;
    }
    jpeg_start_decompress(&info);
    // libjpeg's own memory, freed with it however the decoding ends.
    JSAMPARRAY cmykRow = cmyk ? info.mem->alloc_sarray(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                                       info.output_width * 4, 1)
                              : nullptr;
    while (info.output_scanline < info.output_height) {
        auto* row = static_cast<uint8_t*>(surface->pixels) + static_cast<size_t>(info.output_scanline) * surface->pitch;
        JSAMPROW target = cmyk ? cmykRow[0] : row;
        if (jpeg_read_scanlines(&info, &target, 1) != 1) break;
        if (cmyk) cmykRowToRgb(cmykRow[0], row, info.output_width, info.saw_Adobe_marker);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    if (errors.warnings > 0 && warning)
        *warning = "the picture is damaged (" + errors.firstWarning +
                   (errors.warnings > 1 ? ", and " + std::to_string(errors.warnings - 1) + " more warnings" : "") + ")";
    return surface;
}

// --- PNG -------------------------------------------------------------------------------
// PNGs are decoded with libpng as SDL2_image 2.6 decodes them: the same transforms, into the
// surface it would make (format, palette and colour key), with its message when libpng fails
// and libpng's own default reports on stderr (PngDecode.* compares the two surface for
// surface). One kind only is read otherwise: a grey picture with a transparent colour, which
// SDL2_image 2.6 garbles.

struct PngSource {
    const unsigned char* bytes;
    size_t size;
    size_t at;
};

void readPngBytes(png_structp png, png_bytep area, png_size_t size) {
    auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
    if (size > source->size - source->at) png_error(png, "the file ends early");
    std::memcpy(area, source->bytes + source->at, size);
    source->at += size;
}

// Everything the decoding changes lives here, outside the function that calls setjmp, so
// that nothing is lost or left behind when libpng jumps back.
struct PngDecoding {
    png_structp png = nullptr;
    png_infop info = nullptr;
    SDL_Surface* surface = nullptr;
    png_bytep* rows = nullptr;
    const char* error = nullptr;
    std::string ownError;  // when error points at it
};

void decodePngInto(PngSource* source, PngDecoding* d) {
    d->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!d->png) {
        d->error = "Couldn't allocate memory for PNG file or incompatible PNG dll";
        return;
    }
    d->info = png_create_info_struct(d->png);
    if (!d->info) {
        d->error = "Couldn't create image information for PNG file";
        return;
    }
    if (setjmp(png_jmpbuf(d->png))) {
        d->error = "Error reading the PNG file.";
        return;
    }
    png_set_read_fn(d->png, source, readPngBytes);
    png_read_info(d->png, d->info);
    png_uint_32 width = 0, height = 0;
    int bitDepth = 0, colourType = 0;
    png_get_IHDR(d->png, d->info, &width, &height, &bitDepth, &colourType, nullptr, nullptr, nullptr);
    if (static_cast<unsigned long long>(width) * height > kLargestPngPixels) {
        d->ownError = tooLarge(width, height);
        d->error = d->ownError.c_str();
        return;
    }
    png_set_strip_16(d->png);
    png_set_interlace_handling(d->png);
    png_set_packing(d->png);
    if (colourType == PNG_COLOR_TYPE_GRAY) png_set_expand(d->png);
    if (colourType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(d->png);
    // One fully transparent palette entry among opaque ones becomes the colour key; any other
    // transparency in a palette, a full alpha channel.
    int key = -1;
    png_color_16p keyColour = nullptr;
    if (png_get_valid(d->png, d->info, PNG_INFO_tRNS)) {
        png_bytep alphas = nullptr;
        int alphaCount = 0;
        png_get_tRNS(d->png, d->info, &alphas, &alphaCount, &keyColour);
        if (colourType == PNG_COLOR_TYPE_PALETTE) {
            int j = 0, transparent = -1;
            for (; j < alphaCount; ++j) {
                if (alphas[j] == 0) {
                    if (transparent >= 0) break;
                    transparent = j;
                } else if (alphas[j] != 255) {
                    break;
                }
            }
            if (j == alphaCount) key = transparent;
            else png_set_expand(d->png);
        } else if (colourType == PNG_COLOR_TYPE_GRAY) {
            // Its transparent colour becomes an alpha channel (png_set_expand above), so it is
            // read as RGBA. SDL2_image 2.6 took the two 8-bit channels for RGB565 and showed
            // noise in false colours; later versions read it as here.
            png_set_gray_to_rgb(d->png);
        } else {
            key = 0;  // the colour, mapped below
        }
    }
    png_read_update_info(d->png, d->info);
    png_get_IHDR(d->png, d->info, &width, &height, &bitDepth, &colourType, nullptr, nullptr, nullptr);
    const int channels = png_get_channels(d->png, d->info);
    Uint32 format = SDL_PIXELFORMAT_UNKNOWN;
    if (channels == 3) {
        format = SDL_PIXELFORMAT_RGB24;
    } else if (channels == 4) {
        format = SDL_PIXELFORMAT_RGBA32;
    } else {
        switch (bitDepth * channels) {
        case 1: format = SDL_PIXELFORMAT_INDEX1MSB; break;
        case 4: format = SDL_PIXELFORMAT_INDEX4MSB; break;
        case 8: format = SDL_PIXELFORMAT_INDEX8; break;
        case 12: format = SDL_PIXELFORMAT_RGB444; break;
        case 15: format = SDL_PIXELFORMAT_RGB555; break;
        case 16: format = SDL_PIXELFORMAT_RGB565; break;
        default: break;
        }
    }
    d->surface = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(width), static_cast<int>(height), 0, format);
    if (!d->surface) {
        d->error = SDL_GetError();
        return;
    }
    if (key != -1) {
        if (colourType != PNG_COLOR_TYPE_PALETTE)
            key = static_cast<int>(SDL_MapRGB(d->surface->format, static_cast<Uint8>(keyColour->red),
                                              static_cast<Uint8>(keyColour->green), static_cast<Uint8>(keyColour->blue)));
        SDL_SetColorKey(d->surface, SDL_TRUE, static_cast<Uint32>(key));
    }
    d->rows = static_cast<png_bytep*>(SDL_malloc(sizeof(png_bytep) * height));
    if (!d->rows) {
        d->error = "Out of memory";
        return;
    }
    for (png_uint_32 y = 0; y < height; ++y)
        d->rows[y] = static_cast<png_bytep>(d->surface->pixels) + static_cast<size_t>(y) * d->surface->pitch;
    png_read_image(d->png, d->rows);  // what follows the pixels is not read
    if (SDL_Palette* palette = d->surface->format->palette) {
        png_colorp colours = nullptr;
        int colourCount = 0;
        png_get_PLTE(d->png, d->info, &colours, &colourCount);
        if (colourType == PNG_COLOR_TYPE_GRAY) {
            palette->ncolors = 256;
            for (int i = 0; i < 256; ++i) palette->colors[i] = {static_cast<Uint8>(i), static_cast<Uint8>(i), static_cast<Uint8>(i), palette->colors[i].a};
        } else if (colourCount > 0) {
            palette->ncolors = colourCount;
            for (int i = 0; i < colourCount; ++i)
                palette->colors[i] = {colours[i].red, colours[i].green, colours[i].blue, palette->colors[i].a};
        }
    }
}

// The kinds of PNG the game's own writers make (8-bit RGB, RGBA or palette, not interlaced,
// no chunks but IHDR, PLTE, tRNS, IDAT and IEND, each where it belongs and with its CRC right,
// one zlib stream filling the image exactly) are inflated with libdeflate, many times quicker
// than zlib on a sheet's empty rows (a 512 x 2048 sheet: 0.15 against 2.4 ms), then unfiltered
// here into the same surface as decodePngInto's. Null for anything else or anything
// unexpected: libpng then decodes the file and says what is wrong in its own words.
SDL_Surface* decodePngQuickly(const unsigned char* b, size_t n) {
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (n < 8 || std::memcmp(b, kSignature, 8) != 0) return nullptr;
    uint32_t width = 0, height = 0;
    int colourType = -1;
    const unsigned char* palette = nullptr;
    size_t colours = 0;
    const unsigned char* alphas = nullptr;
    size_t alphaCount = 0;
    std::vector<unsigned char> idat;
    bool sawIdat = false, idatOver = false, sawEnd = false;
    for (size_t at = 8; !sawEnd; ) {
        if (n - at < 12) return nullptr;
        const uint32_t length = bigEndian(b + at, 4);
        if (length > 0x7FFFFFFFu || length > n - at - 12) return nullptr;
        const unsigned char* type = b + at + 4;
        const unsigned char* data = type + 4;
        if (crc32(crc32(0, nullptr, 0), type, length + 4) != bigEndian(data + length, 4)) return nullptr;
        auto is = [type](const char* name) { return std::memcmp(type, name, 4) == 0; };
        if ((at == 8) != is("IHDR")) return nullptr;
        if (sawIdat && !is("IDAT")) idatOver = true;
        if (is("IHDR")) {
            if (length != 13) return nullptr;
            width = bigEndian(data, 4);
            height = bigEndian(data + 4, 4);
            colourType = data[9];
            // libpng's own limits on the sides.
            if (data[8] != 8 || (colourType != 2 && colourType != 3 && colourType != 6) ||
                data[10] != 0 || data[11] != 0 || data[12] != 0 || width == 0 || height == 0 || width > 1000000 ||
                height > 1000000 || static_cast<unsigned long long>(width) * height > kLargestPngPixels)
                return nullptr;
        } else if (is("PLTE")) {
            if (colourType != 3 || palette || alphas || sawIdat || length == 0 || length % 3 != 0 || length > 768)
                return nullptr;
            palette = data;
            colours = length / 3;
        } else if (is("tRNS")) {
            if (alphas || sawIdat || length == 0) return nullptr;
            if (colourType == 3 && (!palette || length > colours)) return nullptr;
            // An 8-bit picture's transparent colour: three 16-bit values below 256.
            if (colourType == 2 && (length != 6 || data[0] != 0 || data[2] != 0 || data[4] != 0)) return nullptr;
            if (colourType == 6) return nullptr;
            alphas = data;
            alphaCount = length;
        } else if (is("IDAT")) {
            if (idatOver || (colourType == 3 && !palette)) return nullptr;
            sawIdat = true;
            idat.insert(idat.end(), data, data + length);
        } else if (is("IEND")) {
            if (!sawIdat || length != 0) return nullptr;
            sawEnd = true;
        } else {
            return nullptr;
        }
        at += 12 + static_cast<size_t>(length);
    }
    const size_t channels = colourType == 6 ? 4 : colourType == 2 ? 3 : 1;
    const size_t stride = width * channels;
    const uint64_t rawBytes = static_cast<uint64_t>(stride + 1) * height;
    if (rawBytes > (uint64_t{1} << 31)) return nullptr;
    std::unique_ptr<unsigned char[]> raw(new (std::nothrow) unsigned char[rawBytes]);
    if (!raw) return nullptr;
    libdeflate_decompressor* inflater = libdeflate_alloc_decompressor();
    if (!inflater) return nullptr;
    size_t read = 0, made = 0;
    const libdeflate_result inflated =
        libdeflate_zlib_decompress_ex(inflater, idat.data(), idat.size(), raw.get(), rawBytes, &read, &made);
    libdeflate_free_decompressor(inflater);
    if (inflated != LIBDEFLATE_SUCCESS || read != idat.size() || made != rawBytes) return nullptr;

    // As decodePngInto: one fully transparent palette entry among opaque ones is the colour
    // key; any other transparency in a palette, RGBA texels.
    int key = -1;
    bool expand = false;
    if (colourType == 3 && alphas) {
        size_t j = 0;
        int transparent = -1;
        for (; j < alphaCount; ++j) {
            if (alphas[j] == 0) {
                if (transparent >= 0) break;
                transparent = static_cast<int>(j);
            } else if (alphas[j] != 255) {
                break;
            }
        }
        if (j == alphaCount) key = transparent;
        else expand = true;
    }
    const Uint32 format = colourType == 6 || expand ? SDL_PIXELFORMAT_RGBA32
                          : colourType == 2         ? SDL_PIXELFORMAT_RGB24
                                                    : SDL_PIXELFORMAT_INDEX8;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(width), static_cast<int>(height), 0, format);
    if (!surface) return nullptr;
    if (colourType == 2 && alphas)
        key = static_cast<int>(SDL_MapRGB(surface->format, alphas[1], alphas[3], alphas[5]));
    if (key != -1) SDL_SetColorKey(surface, SDL_TRUE, static_cast<Uint32>(key));
    // Unfiltered in place, each row against the one above it (zeros above the first).
    const std::vector<unsigned char> zeros(stride, 0);
    const unsigned char* above = zeros.data();
    for (uint32_t y = 0; y < height; ++y) {
        unsigned char* row = raw.get() + static_cast<size_t>(y) * (stride + 1);
        const unsigned char filter = row[0];
        unsigned char* p = row + 1;
        switch (filter) {
        case 0: break;
        case 1:
            for (size_t i = channels; i < stride; ++i) p[i] = static_cast<unsigned char>(p[i] + p[i - channels]);
            break;
        case 2:
            for (size_t i = 0; i < stride; ++i) p[i] = static_cast<unsigned char>(p[i] + above[i]);
            break;
        case 3:
            for (size_t i = 0; i < stride; ++i) {
                const unsigned left = i >= channels ? p[i - channels] : 0;
                p[i] = static_cast<unsigned char>(p[i] + ((left + above[i]) >> 1));
            }
            break;
        case 4:
            for (size_t i = 0; i < stride; ++i) {
                const int a = i >= channels ? p[i - channels] : 0, up = above[i], c = i >= channels ? above[i - channels] : 0;
                const int estimate = a + up - c;
                const int pa = std::abs(estimate - a), pb = std::abs(estimate - up), pc = std::abs(estimate - c);
                const int predicted = pa <= pb && pa <= pc ? a : pb <= pc ? up : c;
                p[i] = static_cast<unsigned char>(p[i] + predicted);
            }
            break;
        default:
            SDL_FreeSurface(surface);
            return nullptr;
        }
        unsigned char* out = static_cast<unsigned char*>(surface->pixels) + static_cast<size_t>(y) * surface->pitch;
        if (!expand) {
            std::memcpy(out, p, stride);
        } else {
            for (size_t x = 0; x < stride; ++x, out += 4) {
                const size_t index = p[x];
                if (index >= colours) {  // libpng's business: it has its own rule for these
                    SDL_FreeSurface(surface);
                    return nullptr;
                }
                out[0] = palette[index * 3];
                out[1] = palette[index * 3 + 1];
                out[2] = palette[index * 3 + 2];
                out[3] = index < alphaCount ? alphas[index] : 255;
            }
        }
        above = p;
    }
    if (SDL_Palette* target = surface->format->palette) {
        target->ncolors = static_cast<int>(colours);
        for (size_t i = 0; i < colours; ++i)
            target->colors[i] = {palette[i * 3], palette[i * 3 + 1], palette[i * 3 + 2], target->colors[i].a};
    }
    return surface;
}

SDL_Surface* decodePngThroughLibpng(const unsigned char* bytes, size_t size, std::string* error) {
    PngSource source{bytes, size, 0};
    PngDecoding d;
    decodePngInto(&source, &d);
    if (d.png) png_destroy_read_struct(&d.png, d.info ? &d.info : nullptr, nullptr);
    SDL_free(d.rows);
    if (!d.error) return d.surface;
    if (error) *error = d.error;
    SDL_FreeSurface(d.surface);
    return nullptr;
}

SDL_Surface* decodePngBytes(const unsigned char* bytes, size_t size, std::string* error) {
    if (SDL_Surface* quick = decodePngQuickly(bytes, size)) return quick;
    return decodePngThroughLibpng(bytes, size, error);
}

}  // namespace

namespace detail {

SDL_Surface* decodePng(const unsigned char* bytes, size_t size, std::string* error) {
    return decodePngBytes(bytes, size, error);
}

SDL_Surface* decodePngWithLibpng(const unsigned char* bytes, size_t size, std::string* error) {
    return decodePngThroughLibpng(bytes, size, error);
}

bool decodesPngQuickly(const unsigned char* bytes, size_t size) {
    SDL_Surface* quick = decodePngQuickly(bytes, size);
    SDL_FreeSurface(quick);
    return quick != nullptr;
}

SDL_Surface* decodeWithPictureLibrary(const unsigned char* bytes, size_t size, std::string* error) {
    const PictureLibrary* library = pictureLibrary(error);
    if (!library) return nullptr;
    SDL_Surface* loaded = library->Load_RW(SDL_RWFromConstMem(bytes, static_cast<int>(size)), 1);
    if (!loaded && error) *error = SDL_GetError();  // what IMG_GetError stands for
    return loaded;
}

bool endsEarly(const unsigned char* bytes, size_t size) {
    static const unsigned char kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (size >= 8 && std::memcmp(bytes, kPng, 8) == 0) return pngEndsEarly(bytes, size);
    if (size >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF)
        return jpegEndsEarly(bytes, size);
    return false;
}

SDL_Surface* loadSurface(const std::string& path, std::string* error, std::string* warning) {
    auto failWith = [error](const std::string& reason) -> SDL_Surface* {
        if (error) *error = reason;
        return nullptr;
    };
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (ec) return failWith(ec.message());
    if (std::filesystem::is_directory(status)) return failWith("is a folder");
    // A FIFO or a device would be read until it ends, if ever.
    if (!std::filesystem::is_regular_file(status)) return failWith("is not a regular file");
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return failWith(std::strerror(errno));
    std::vector<unsigned char> bytes;
    unsigned char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.insert(bytes.end(), buffer, buffer + n);
    const int readError = std::ferror(f) ? errno : 0;
    std::fclose(f);
    if (readError) return failWith(std::strerror(readError));
    if (bytes.empty()) return failWith("empty file");

    const bool early = endsEarly(bytes.data(), bytes.size());
    const bool jpeg = bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
    const bool png = bytes.size() >= 4 && std::memcmp(bytes.data(), "\x89PNG", 4) == 0;  // as SDL2_image tells one
    std::string reason, damage;
    SDL_Surface* loaded = nullptr;
    if (jpeg) {
        loaded = decodeJpeg(bytes.data(), bytes.size(), &reason, &damage);
    } else {
        loaded = png ? decodePng(bytes.data(), bytes.size(), &reason)
                     : decodeWithPictureLibrary(bytes.data(), bytes.size(), &reason);
    }
    if (!loaded) return failWith(early ? std::string(kIncomplete) + " (" + reason + ")" : reason);
    // A file cut short is said so in those words (libjpeg's warning would only add that the
    // data ended); other damage in libjpeg's.
    if (early && warning) *warning = kIncomplete;
    else if (!damage.empty() && warning) *warning = damage;
    return loaded;
}

}  // namespace detail

bool savePng(const std::string& path, const uint32_t* argb, int width, int height,
             std::string* error) {
    // Called once the library has loaded (encodeAndWrite).
    auto encode = [](SDL_Surface* s, SDL_RWops* rw, int) { return pictureLibrary(nullptr)->SavePNG_RW(s, rw, 1); };
    // A picture of 256 colours or fewer is stored with a palette: the same texels once loaded,
    // in a quarter of the bytes to inflate (a sheet of a few cells is megabytes of zeros).
    SDL_Surface* indexed = width > 0 && height > 0 ? indexedCopy(argb, width, height) : nullptr;
    return indexed ? encodeAndWrite(path, indexed, encode, 0, error) : save(path, argb, width, height, encode, 0, error);
}

namespace {

// A PNG of 8-bit samples: RGBA (colour type 6) or, with a palette of 256 colours or fewer,
// indices (type 3 with PLTE and tRNS). Rows are made one at a time, filtered by their
// difference from the row above (cheap, and nearly as small as trying every filter on game
// frames) and deflated at zlib's fastest level as they come, so that encoding takes a few rows
// of memory besides the file's bytes.
bool encodeFastPng(const uint32_t* argb, int width, int height, std::string* out, std::string* reason) {
    const std::vector<uint32_t> colours = fewColours(argb, width, height);
    const int bytesPerPixel = colours.empty() ? 4 : 1;
    const size_t stride = static_cast<size_t>(width) * bytesPerPixel;
    std::vector<unsigned char> row(stride), above(stride), line(stride + 1);
    auto makeRow = [&](int y) {
        const uint32_t* in = argb + static_cast<size_t>(y) * width;
        if (bytesPerPixel == 1) {
            uint32_t last = colours[0];
            unsigned char index = 0;
            for (int x = 0; x < width; ++x) {
                if (in[x] != last) {
                    last = in[x];
                    index = static_cast<unsigned char>(std::lower_bound(colours.begin(), colours.end(), last) - colours.begin());
                }
                row[x] = index;
            }
            return;
        }
        unsigned char* o = row.data();
        for (int x = 0; x < width; ++x, o += 4) {
            const uint32_t c = in[x];
            o[0] = static_cast<unsigned char>(c >> 16);
            o[1] = static_cast<unsigned char>(c >> 8);
            o[2] = static_cast<unsigned char>(c);
            o[3] = static_cast<unsigned char>(c >> 24);
        }
    };

    std::string packed;
    z_stream z{};
    if (deflateInit2(&z, 1, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        *reason = "zlib could not start compressing";
        return false;
    }
    bool ok = true;
    auto pack = [&](const unsigned char* data, size_t size, int flush) {
        z.next_in = const_cast<unsigned char*>(data);
        z.avail_in = static_cast<uInt>(size);
        do {
            unsigned char chunk[65536];
            z.next_out = chunk;
            z.avail_out = sizeof chunk;
            const int status = deflate(&z, flush);
            if (status == Z_STREAM_ERROR) {
                ok = false;
                return;
            }
            packed.append(reinterpret_cast<const char*>(chunk), sizeof chunk - z.avail_out);
        } while (z.avail_out == 0 || (flush == Z_FINISH && z.avail_in > 0));
    };
    for (int y = 0; y < height && ok; ++y) {
        makeRow(y);
        line[0] = y == 0 ? 0 : 2;  // None for the first row (nothing above), then Up
        for (size_t i = 0; i < stride; ++i) line[1 + i] = static_cast<unsigned char>(row[i] - (y == 0 ? 0 : above[i]));
        pack(line.data(), line.size(), Z_NO_FLUSH);
        row.swap(above);
    }
    if (ok) pack(nullptr, 0, Z_FINISH);
    deflateEnd(&z);
    if (!ok) {
        *reason = "zlib could not compress the picture";
        return false;
    }

    static const char kSignature[8] = {'\x89', 'P', 'N', 'G', '\r', '\n', '\x1A', '\n'};
    auto bigEndian32 = [](std::string* s, uint32_t v) {
        const char b[4] = {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                           static_cast<char>(v)};
        s->append(b, 4);
    };
    auto chunk = [&](const char* type, const std::string& data) {
        bigEndian32(out, static_cast<uint32_t>(data.size()));
        const size_t start = out->size();
        out->append(type, 4);
        out->append(data);
        bigEndian32(out, static_cast<uint32_t>(
                             crc32(0L, reinterpret_cast<const Bytef*>(out->data() + start), static_cast<uInt>(data.size() + 4))));
    };
    out->assign(kSignature, 8);
    std::string header;
    bigEndian32(&header, static_cast<uint32_t>(width));
    bigEndian32(&header, static_cast<uint32_t>(height));
    header += {8, static_cast<char>(bytesPerPixel == 4 ? 6 : 3), 0, 0, 0};
    out->reserve(packed.size() + 4096);
    chunk("IHDR", header);
    if (bytesPerPixel == 1) {
        std::string palette, alphas;
        for (uint32_t c : colours) {
            palette += {static_cast<char>(c >> 16), static_cast<char>(c >> 8), static_cast<char>(c)};
            alphas += static_cast<char>(c >> 24);
        }
        chunk("PLTE", palette);
        chunk("tRNS", alphas);
    }
    chunk("IDAT", packed);
    chunk("IEND", {});
    return true;
}

}  // namespace

bool savePngFast(const std::string& path, const uint32_t* argb, int width, int height,
                 std::string* error) {
    // No SDL call here: screenshots may be written on threads of their own.
    if (width <= 0 || height <= 0) {
        if (error) *error = "cannot write " + path + ": the picture has no pixels";
        return false;
    }
    std::string bytes, reason;
    if (!encodeFastPng(argb, width, height, &bytes, &reason)) {
        if (error) *error = "cannot write " + path + ": " + reason;
        return false;
    }
    return files::replaceFile(path, bytes, error);
}

bool saveJpeg(const std::string& path, const uint32_t* argb, int width, int height, int quality,
              std::string* error) {
    return save(path, argb, width, height,
                [](SDL_Surface* s, SDL_RWops* rw, int q) { return pictureLibrary(nullptr)->SaveJPG_RW(s, rw, 1, q); }, quality,
                error);
}

bool load(const std::string& path, std::vector<uint32_t>* argb, int* width, int* height,
          std::string* error) {
    std::string reason;
    SDL_Surface* loaded = detail::loadSurface(path, &reason, nullptr);
    if (!loaded) {
        if (error) *error = "cannot read " + path + ": " + reason;
        return false;
    }
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    if (!s) {
        if (error) *error = "cannot read " + path + ": " + SDL_GetError();
        return false;
    }
    *width = s->w;
    *height = s->h;
    argb->resize(static_cast<size_t>(s->w) * s->h);
    SDL_LockSurface(s);
    for (int y = 0; y < s->h; ++y)
        std::memcpy(argb->data() + static_cast<size_t>(y) * s->w,
                    static_cast<const uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch,
                    sizeof(uint32_t) * s->w);
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
    return true;
}

}  // namespace platform::image
