// PNGs are decoded without SDL2_image, into the surface SDL2_image would make: held up
// against SDL2_image's own decoding for every colour type and depth, the kinds of
// transparency, each row filter, interlacing, chunks it ignores and damaged files, through
// libdeflate for the kinds the game's writers make and libpng for the rest.
#include <gtest/gtest.h>

#include <SDL.h>
#include <png.h>
#include <zlib.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/sdl/PictureFile.h"

namespace {

namespace detail = platform::image::detail;

// One row of the test table. writePng builds the picture from the fields up to `filter`; `quick`
// doesn't shape the picture but is the answer expected from decodesPngQuickly. The defaults let an
// entry stop after the depth.
struct Kind {
    const char* name;
    int colourType;
    int depth;
    int trns = 0;  // 0: none; palette: 1 one fully transparent entry, 2 two, 3 translucent, 4 shorter
                   // than the palette; grey and RGB: 1 a transparent colour
    bool interlaced = false;
    bool gamma = false;
    int paletteSize = 0;  // 0: 1 << depth
    int filter = 0;       // 0: libpng's choice, else one PNG_FILTER_* for every row
    bool quick = false;   // inflated by libdeflate
};

// A sample of the test pictures below `top`: scrambled, so that every value of a depth comes up
// and each row filter meets all its cases (Paeth's ties among them).
int sampleAt(int x, int y, int c, int top) {
    // Unsigned arithmetic, so the products wrap round instead of overflowing. The result depends
    // on the arguments alone, so a test can ask again for the sample it wrote. `top` must be above
    // 0.
    const uint32_t h = (static_cast<uint32_t>(x) * 2654435761u) ^ (static_cast<uint32_t>(y) * 40503u + static_cast<uint32_t>(c) * 97u);
    // The shift folds high bits into the low ones, which are all that a remainder by a power of
    // two keeps. For x = 1, y = 0, c = 0 and top = 256, h is 0x9E3779B1; its low byte 0xB1 xor
    // 0xBB gives 10.
    return static_cast<int>((h ^ (h >> 13)) % static_cast<uint32_t>(top));
}

// A picture of the kind, its samples those of sampleAt.
std::string writePng(const Kind& k, int width, int height) {
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back here, so a failed write ends as an empty string,
    // which the caller has to check for.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    // libpng hands over the file piece by piece and each piece is appended to `out`, which must
    // therefore stay in place until the writing ends.
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t size) {
            static_cast<std::string*>(png_get_io_ptr(p))->append(reinterpret_cast<const char*>(data), size);
        },
        nullptr);
    // The header comes first, because libpng checks the palette and the transparency against its
    // colour type and depth.
    png_set_IHDR(png, info, width, height, k.depth, k.colourType,
                 k.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    const int levels = 1 << k.depth;
    const int paletteSize = k.paletteSize ? k.paletteSize : levels;
    std::vector<png_color> palette(paletteSize);
    // The casts keep the low byte: entry 7 is (259 -> 3, 248, 82). Green differs for each of up to
    // 256 entries, so no two share a colour and a wrong index shows.
    for (int i = 0; i < paletteSize; ++i)
        palette[i] = {static_cast<png_byte>(i * 37), static_cast<png_byte>(255 - i), static_cast<png_byte>(i * 11 + 5)};
    if (k.colourType == PNG_COLOR_TYPE_PALETTE) png_set_PLTE(png, info, palette.data(), paletteSize);
    png_byte alphas[256];
    for (int i = 0; i < 256; ++i) alphas[i] = 255;
    png_color_16 key{};
    // 300 needs both bytes of a 16-bit sample (0x01, 0x2C), so a decoder that compares one byte
    // would go wrong. The smaller depths use 1, which exists even at depth 1.
    key.red = key.green = key.blue = key.gray = static_cast<png_uint_16>(levels > 256 ? 300 : 1);
    if (k.trns && k.colourType == PNG_COLOR_TYPE_PALETTE) {
        // PNG lets the list of alphas be shorter than the palette and takes the entries past its
        // end as opaque. Kind 4 relies on that: it writes one alpha, for entry 0.
        int count = paletteSize;
        if (k.trns == 1) alphas[1] = 0;
        if (k.trns == 2) alphas[0] = alphas[1] = 0;
        if (k.trns == 3) alphas[1] = 128;
        if (k.trns == 4) alphas[0] = 0, count = 1;
        png_set_tRNS(png, info, alphas, count, nullptr);
    } else if (k.trns) {
        // Grey and RGB pictures name one transparent colour instead of a list of alphas; libpng
        // takes the grey or the RGB fields of `key` by the colour type.
        png_set_tRNS(png, info, nullptr, 0, &key);
    }
    if (k.gamma) png_set_gAMA(png, info, 0.8);
    // PNG_FILTER_NONE is a mask bit and not 0, so "no filtering" can be told from 0, which leaves
    // the choice to libpng.
    if (k.filter) png_set_filter(png, PNG_FILTER_TYPE_BASE, k.filter);
    // This writes the chunks that go before the pixels, so palette, transparency and gamma must
    // all be set by now.
    png_write_info(png, info);
    const int channels = k.colourType == PNG_COLOR_TYPE_RGB_ALPHA ? 4
                         : k.colourType == PNG_COLOR_TYPE_RGB      ? 3
                         : k.colourType == PNG_COLOR_TYPE_GRAY_ALPHA ? 2
                                                                    : 1;
    const int sampleBytes = k.depth == 16 ? 2 : 1;
    std::vector<std::vector<png_byte>> rows(height);
    std::vector<png_bytep> pointers(height);
    for (int y = 0; y < height; ++y) {
        // One byte a sample is more than depths 1, 2 and 4 need: 61 samples of 1 bit fill 8 bytes
        // and get 69. The zeroes matter, as packed samples are or-ed in below.
        rows[y].assign(static_cast<size_t>(width) * channels * sampleBytes + 8, 0);
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < channels; ++c) {
                // Palette samples are indexes, so they stay below the palette's size, not the
                // depth's: with 40 colours at depth 8, an index of 40 or more would name no entry.
                const int top = k.colourType == PNG_COLOR_TYPE_PALETTE ? paletteSize : levels;
                const int v = sampleAt(x, y, c, top);
                const size_t sample = static_cast<size_t>(x) * channels + c;
                if (k.depth == 16) {
                    // PNG stores 16-bit samples high byte first.
                    rows[y][sample * 2] = static_cast<png_byte>(v >> 8);
                    rows[y][sample * 2 + 1] = static_cast<png_byte>(v);
                } else if (k.depth == 8) {
                    rows[y][sample] = static_cast<png_byte>(v);
                } else {
                    const size_t bit = sample * k.depth;
                    // Packed samples fill a byte from its high bits down. At depth 2, sample 5
                    // starts at bit 10, so it goes into byte 1, shifted left by 8 - 2 - 2 = 4.
                    rows[y][bit / 8] |= static_cast<png_byte>(v << (8 - k.depth - bit % 8));
                }
            }
        pointers[y] = rows[y].data();
    }
    // An interlaced picture is written in several passes over the rows, so all of them must exist
    // at once, not one at a time.
    png_write_image(png, pointers.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

// Owns the surface and frees it however the test is left, failed ASSERT included; SDL_FreeSurface
// accepts null. It must not be copied, or the surface would be freed twice.
struct Decoded {
    SDL_Surface* surface = nullptr;
    std::string error;
    ~Decoded() { SDL_FreeSurface(surface); }
};

// Decodes the bytes both ways and compares everything a user of the surface can see. A failed
// ASSERT leaves only this function, so a caller's loop goes on to its next picture.
void expectSameSurface(const std::string& bytes, bool quick) {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    // Checked apart from the pixels: a picture that took the other route would still decode alike,
    // and the comparison below wouldn't notice.
    EXPECT_EQ(detail::decodesPngQuickly(data, bytes.size()), quick);
    Decoded ours, theirs;
    ours.surface = detail::decodePng(data, bytes.size(), &ours.error);
    theirs.surface = detail::decodeWithPictureLibrary(data, bytes.size(), &theirs.error);
    // Failing is a valid outcome as long as both fail, and then with the same error text.
    ASSERT_EQ(ours.surface != nullptr, theirs.surface != nullptr) << "ours: " << ours.error << "; SDL2_image: " << theirs.error;
    if (!theirs.surface) {
        EXPECT_EQ(ours.error, theirs.error);
        return;
    }
    const SDL_Surface& a = *ours.surface;
    const SDL_Surface& b = *theirs.surface;
    // One side is a std::string so that the names are compared as text, not as pointers.
    ASSERT_EQ(SDL_GetPixelFormatName(a.format->format), std::string(SDL_GetPixelFormatName(b.format->format)));
    ASSERT_EQ(a.w, b.w);
    ASSERT_EQ(a.h, b.h);
    ASSERT_EQ(a.pitch, b.pitch);
    // The bytes that hold pixels, rounded up: 61 pixels of 1 bit take 8. The pitch may be longer,
    // and the padding is left out because its contents mean nothing.
    const size_t rowBytes = (static_cast<size_t>(a.w) * a.format->BitsPerPixel + 7) / 8;
    for (int y = 0; y < a.h; ++y)
        ASSERT_EQ(std::memcmp(static_cast<const char*>(a.pixels) + static_cast<size_t>(y) * a.pitch,
                              static_cast<const char*>(b.pixels) + static_cast<size_t>(y) * b.pitch, rowBytes),
                  0)
            << "row " << y;
    // Both start at 0 so that they compare equal when neither surface has a key and nothing is
    // stored in them.
    Uint32 keyA = 0, keyB = 0;
    EXPECT_EQ(SDL_GetColorKey(ours.surface, &keyA), SDL_GetColorKey(theirs.surface, &keyB));
    EXPECT_EQ(keyA, keyB);
    ASSERT_EQ(a.format->palette != nullptr, b.format->palette != nullptr);
    if (a.format->palette) {
        ASSERT_EQ(a.format->palette->ncolors, b.format->palette->ncolors);
        for (int i = 0; i < a.format->palette->ncolors; ++i) {
            const SDL_Color p = a.format->palette->colors[i], q = b.format->palette->colors[i];
            EXPECT_TRUE(p.r == q.r && p.g == q.g && p.b == q.b && p.a == q.a) << "palette entry " << i;
        }
    }
}

TEST(PngDecode, EveryKindDecodesAsSdlImageDecodesIt) {
    // Names the last value of an entry; the zeroes and falses before it only fill the fields
    // between. Entries without it expect the libpng route.
    constexpr bool kQuick = true;
    const Kind kinds[] = {
        {"grey 1", PNG_COLOR_TYPE_GRAY, 1},
        {"grey 2", PNG_COLOR_TYPE_GRAY, 2},
        {"grey 4", PNG_COLOR_TYPE_GRAY, 4},
        {"grey 8", PNG_COLOR_TYPE_GRAY, 8},
        {"grey 16", PNG_COLOR_TYPE_GRAY, 16},
        {"grey and alpha 8", PNG_COLOR_TYPE_GRAY_ALPHA, 8},
        {"grey and alpha 16", PNG_COLOR_TYPE_GRAY_ALPHA, 16},
        {"RGB 8", PNG_COLOR_TYPE_RGB, 8, 0, false, false, 0, 0, kQuick},
        {"RGB 16", PNG_COLOR_TYPE_RGB, 16},
        {"RGB 8, transparent colour", PNG_COLOR_TYPE_RGB, 8, 1, false, false, 0, 0, kQuick},
        {"RGB 16, transparent colour", PNG_COLOR_TYPE_RGB, 16, 1},
        {"RGBA 8", PNG_COLOR_TYPE_RGB_ALPHA, 8, 0, false, false, 0, 0, kQuick},
        {"RGBA 8, rows filtered by nothing", PNG_COLOR_TYPE_RGB_ALPHA, 8, 0, false, false, 0, PNG_FILTER_NONE, kQuick},
        {"RGBA 8, rows filtered by the left", PNG_COLOR_TYPE_RGB_ALPHA, 8, 0, false, false, 0, PNG_FILTER_SUB, kQuick},
        {"RGBA 8, rows filtered by the row above", PNG_COLOR_TYPE_RGB_ALPHA, 8, 0, false, false, 0, PNG_FILTER_UP, kQuick},
        {"RGBA 8, rows filtered by the average", PNG_COLOR_TYPE_RGB_ALPHA, 8, 0, false, false, 0, PNG_FILTER_AVG, kQuick},
        {"RGBA 8, rows filtered by Paeth", PNG_COLOR_TYPE_RGB_ALPHA, 8, 0, false, false, 0, PNG_FILTER_PAETH, kQuick},
        {"RGB 8, rows filtered by Paeth", PNG_COLOR_TYPE_RGB, 8, 0, false, false, 0, PNG_FILTER_PAETH, kQuick},
        {"RGBA 16", PNG_COLOR_TYPE_RGB_ALPHA, 16},
        {"RGBA 8, interlaced", PNG_COLOR_TYPE_RGB_ALPHA, 8, 0, true},
        {"RGB 8 with a gamma chunk", PNG_COLOR_TYPE_RGB, 8, 0, false, true},
        {"palette 1", PNG_COLOR_TYPE_PALETTE, 1},
        {"palette 2", PNG_COLOR_TYPE_PALETTE, 2},
        {"palette 4", PNG_COLOR_TYPE_PALETTE, 4},
        {"palette 8", PNG_COLOR_TYPE_PALETTE, 8, 0, false, false, 0, 0, kQuick},
        {"palette 8 of 40 colours", PNG_COLOR_TYPE_PALETTE, 8, 0, false, false, 40, 0, kQuick},
        {"palette 8, rows filtered by the left", PNG_COLOR_TYPE_PALETTE, 8, 0, false, false, 0, PNG_FILTER_SUB, kQuick},
        {"palette 8, one transparent entry", PNG_COLOR_TYPE_PALETTE, 8, 1, false, false, 0, 0, kQuick},
        {"palette 8, two transparent entries", PNG_COLOR_TYPE_PALETTE, 8, 2, false, false, 0, 0, kQuick},
        {"palette 8, a translucent entry", PNG_COLOR_TYPE_PALETTE, 8, 3, false, false, 0, 0, kQuick},
        {"palette 8, transparency for the first entry only", PNG_COLOR_TYPE_PALETTE, 8, 4, false, false, 0, 0, kQuick},
        {"palette 4, one transparent entry, interlaced", PNG_COLOR_TYPE_PALETTE, 4, 1, true},
    };
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.name);
        // Neither side is a multiple of 8, so rows of 1, 2 and 4 bits end inside a byte and the
        // interlacing passes meet incomplete blocks at the edges.
        const std::string bytes = writePng(k, 61, 47);
        ASSERT_FALSE(bytes.empty());
        expectSameSurface(bytes, k.quick);
    }
}

// SDL2_image 2.6 takes such a picture's grey and alpha bytes for RGB565 colours; here it is
// grey where it is opaque and transparent where it has the transparent grey (1).
TEST(PngDecode, AGreyPictureWithATransparentGreyIsReadAsGreyAndAlpha) {
    for (const int depth : {4, 8}) {
        SCOPED_TRACE(depth);
        const std::string bytes = writePng({"grey, transparent colour", PNG_COLOR_TYPE_GRAY, depth, 1}, 37, 23);
        Decoded ours;
        ours.surface = detail::decodePng(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), &ours.error);
        ASSERT_NE(ours.surface, nullptr) << ours.error;
        ASSERT_EQ(ours.surface->format->format, static_cast<Uint32>(SDL_PIXELFORMAT_RGBA32));
        const int levels = 1 << depth;
        int transparent = 0;
        for (int y = 0; y < 23; ++y)
            for (int x = 0; x < 37; ++x) {
                // RGBA32 names the order of the bytes in memory on any machine, so red, green,
                // blue and alpha can be read as p[0] to p[3].
                const auto* p = static_cast<const Uint8*>(ours.surface->pixels) + static_cast<size_t>(y) * ours.surface->pitch + x * 4;
                const int v = sampleAt(x, y, 0, levels);
                // The division is exact at both depths: at 4 bits a sample of 1 becomes 17 and 15
                // becomes 255, and at 8 bits the sample stays as it is.
                const int grey = v * 255 / (levels - 1);  // the depth's samples spread over 0..255
                ASSERT_TRUE(p[0] == grey && p[1] == grey && p[2] == grey) << x << ", " << y;
                // The transparent grey is compared with the sample as written, before it is
                // spread: at depth 4 it is 1, not 17.
                ASSERT_EQ(p[3], v == 1 ? 0 : 255) << x << ", " << y;
                transparent += v == 1;
            }
        // Without a single transparent pixel the alpha check above would have tested only the
        // opaque case.
        EXPECT_GT(transparent, 0);
        EXPECT_EQ(SDL_GetColorKey(ours.surface, nullptr), -1);  // no colour key
    }
}

// A header that claims more pixels than any texture holds is refused before anything is made
// for them (SDL2_image would clear a surface of gigabytes first).
TEST(PngDecode, AnAbsurdSizeIsRefusedWithTheSize) {
    for (const int colourType : {PNG_COLOR_TYPE_PALETTE, PNG_COLOR_TYPE_RGB_ALPHA, PNG_COLOR_TYPE_GRAY}) {
        SCOPED_TRACE(colourType);
        std::string bytes = writePng({"small", colourType, 8}, 4, 4);
        // Multiplied in 32 bits, these sides would wrap to 1179664 pixels, which looks harmless;
        // the true product is 8591114256.
        const unsigned char claimed[8] = {0, 0, 0x80, 0x04, 0, 0x04, 0, 0x04};  // 32772 x 262148
        // Width and height start the header's data, after 8 bytes of signature, 4 of length and 4
        // of type.
        std::memcpy(bytes.data() + 16, claimed, 8);
        // A chunk's CRC covers its type and data but not its length: 4 + 13 bytes from offset 12.
        // It is made anew so that the size, not a bad CRC, is what gets the file refused.
        const uLong crc = crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(bytes.data() + 12), 17);
        // The CRC follows the data, at offset 29, high byte first.
        for (int i = 0; i < 4; ++i) bytes[29 + i] = static_cast<char>(crc >> (24 - 8 * i));
        Decoded ours;
        ours.surface = detail::decodePng(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), &ours.error);
        EXPECT_EQ(ours.surface, nullptr);
        EXPECT_EQ(ours.error, "the picture is 32772 x 262148 pixels, more than any texture holds");
    }
}

TEST(PngDecode, DamagedFilesFailOrDecodeAsSdlImageDecodesThem) {
    const std::string whole = writePng({"RGBA 8", PNG_COLOR_TYPE_RGB_ALPHA, 8}, 61, 40);
    const std::string sheet = writePng({"palette 8, one transparent entry", PNG_COLOR_TYPE_PALETTE, 8, 1}, 61, 40);
    // The edits below use fixed offsets, which a much shorter file might not have.
    ASSERT_GT(whole.size(), 200u);
    const size_t idat = whole.find("IDAT");
    ASSERT_NE(idat, std::string::npos);
    std::string badCrc = whole;
    badCrc[idat + 20] = static_cast<char>(badCrc[idat + 20] ^ 0x55);  // inside the data: its CRC no longer matches
    std::string badSignature = whole;
    badSignature[5] = 'X';
    std::string zeroWidth = whole;
    std::memset(zeroWidth.data() + 16, 0, 4);
    // The chunks of a file from the signature on, and a file made of some of them.
    struct Chunk {
        std::string type, bytes;
    };
    // Splits a file into whole chunks, each keeping its length and CRC, so that joining them after
    // a signature gives a file again. The 12 bytes are length, type and CRC: a header with 13
    // bytes of data takes 25, and the next chunk starts at 33.
    auto chunksOf = [](const std::string& file) {
        std::vector<Chunk> chunks;
        for (size_t at = 8; at + 12 <= file.size();) {
            const auto* p = reinterpret_cast<const unsigned char*>(file.data() + at);
            // Widened before the shift, as a byte of 128 or more shifted by 24 wouldn't fit an
            // int.
            const size_t length = size_t{p[0]} << 24 | size_t{p[1]} << 16 | size_t{p[2]} << 8 | p[3];
            chunks.push_back({file.substr(at + 4, 4), file.substr(at, 12 + length)});
            at += 12 + length;
        }
        return chunks;
    };
    const std::vector<Chunk> sheetChunks = chunksOf(sheet);
    // A header of 9 bytes with its CRC right (the reader once read past such a chunk).
    std::string shortHeader = whole.substr(0, 8) + std::string("\0\0\0\x09IHDR", 8) + whole.substr(16, 9);
    {
        // 13 bytes here: the type and the 9 bytes of data.
        const uLong crc = crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(shortHeader.data() + 12), 13);
        for (int i = 0; i < 4; ++i) shortHeader += static_cast<char>(crc >> (24 - 8 * i));
        // The rest of the file, from the first chunk after the original header.
        shortHeader += whole.substr(33);
    }
    std::string badTrns = sheet.substr(0, 8), twoIdat = sheet.substr(0, 8), trnsLate = sheet.substr(0, 8);
    std::string trnsChunk;
    // One pass builds three files. Only badTrns takes the altered copy in `bytes`; the other two
    // take the chunks as they were.
    for (const Chunk& c : sheetChunks) {
        std::string bytes = c.bytes;
        if (c.type == "tRNS") {
            trnsChunk = c.bytes;
            bytes[bytes.size() - 1] = static_cast<char>(bytes.back() ^ 1);  // its CRC
        }
        badTrns += bytes;
        if (c.type != "tRNS") trnsLate += c.bytes;
        // trnsChunk is filled by now, because the transparency comes before the pixels in the
        // sheet.
        if (c.type == "IDAT") trnsLate += trnsChunk;  // after the pixels, where it has no place
        twoIdat += c.bytes;
        if (c.type == "IDAT") twoIdat += c.bytes;  // the same data again: more than the picture holds
    }
    struct Case {
        const char* name;
        std::string bytes;
    };
    // An empty chunk is 12 bytes long, so taking 12 off the end removes exactly the IEND chunk.
    const Case cases[] = {
        {"the IEND chunk cut off", whole.substr(0, whole.size() - 12)},
        {"a damaged IDAT", badCrc},
        {"a damaged signature", badSignature},
        {"a width of 0", zeroWidth},
        {"nothing after the signature", whole.substr(0, 8)},
        {"a palette's transparency with a damaged CRC", badTrns},
        {"a palette's transparency after the pixels", trnsLate},
        {"more compressed data than the picture holds", twoIdat},
        {"a header too short", shortHeader},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No damaged file may be claimed for the quick route, whatever its kind.
        expectSameSurface(c.bytes, false);
    }
    // The undamaged sheet does take the quick route, so it was the damage that kept its altered
    // copies off it.
    expectSameSurface(sheet, true);
}

}  // namespace
