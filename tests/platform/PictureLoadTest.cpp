// What the texture loader says about files that are not whole pictures: the system's reason,
// "is a folder", "empty file", and a warning (the picture still loads) when the file ends early;
// and that the texels it makes of every kind of file the writers produce (many colours, a
// palette with and without transparency, JPEG), prefetched or not, are those of SDL's own
// conversion, and the texture knows which of them are opaque.
#include <gtest/gtest.h>

#include <cstdio>  // jpeglib.h needs FILE declared first
#include <jpeglib.h>

#include <sys/stat.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/shell/Device.h"
#include "platform/Image.h"
#include "support/FileBytes.h"
#include "support/Process.h"
#include "support/Support.h"

namespace {

namespace fs = std::filesystem;

TEST(PictureLoad, ReasonsAndWarningsTable) {
    testing_support::HeadlessEngine engine;
    const fs::path dir = testing_support::makeTempDir("pictures");
    // A noisy picture, so that its JPEG has plenty of scan data to cut.
    std::vector<uint32_t> px(96 * 64);
    for (size_t i = 0; i < px.size(); ++i) px[i] = 0xFF000000u | static_cast<uint32_t>(i * 2654435761u >> 8);
    std::string error;
    ASSERT_TRUE(platform::image::savePng((dir / "whole.png").string(), px.data(), 96, 64, &error)) << error;
    ASSERT_TRUE(platform::image::saveJpeg((dir / "whole.jpg").string(), px.data(), 96, 64, 90, &error)) << error;
    const std::string png = testing_support::readFile(dir / "whole.png"), jpg = testing_support::readFile(dir / "whole.jpg");
    testing_support::writeFile(dir / "half.png", png.substr(0, png.size() / 2));
    testing_support::writeFile(dir / "no-end.png", png.substr(0, png.size() - 12));  // all but the IEND chunk
    testing_support::writeFile(dir / "half.jpg", jpg.substr(0, jpg.size() / 2));
    testing_support::writeFile(dir / "empty.png", "");
    testing_support::writeFile(dir / "text.png", "not a picture at all");
    testing_support::writeFile(dir / "plain", "x");
    fs::create_directory(dir / "folder.png");
    fs::create_symlink("loop.png", dir / "loop.png");
    ASSERT_EQ(mkfifo((dir / "fifo.png").c_str(), 0600), 0);

    struct Case {
        const char* name;
        const char* error;    // empty: it loads
        const char* warning;  // what loads says, if anything
    } cases[] = {
        {"whole.png", "", ""},
        {"whole.jpg", "", ""},
        {"half.jpg", "", "the picture is incomplete: the file ends early"},
        {"no-end.png", "", "the picture is incomplete: the file ends early"},
        {"half.png", "the picture is incomplete: the file ends early", ""},
        {"empty.png", "empty file", ""},
        {"folder.png", "is a folder", ""},
        {"fifo.png", "is not a regular file", ""},  // not opened: it would wait for a writer
        {"/dev/zero", "is not a regular file", ""},
        {"missing.png", "No such file or directory", ""},
        {"loop.png", "Too many levels of symbolic links", ""},
        {"plain/child.png", "Not a directory", ""},
        {"text.png", "Unsupported image format", ""},
    };
    for (const Case& c : cases) {
        platform::gfx::ImageInfo info;
        std::string reason;
        auto texture = brindle::device->loadTexture(c.name[0] == '/' ? c.name : (dir / c.name).string(), &info, &reason);
        ASSERT_NE(texture, nullptr) << c.name;
        if (*c.error) {
            EXPECT_EQ(reason.rfind(c.error, 0), 0u) << c.name << ": " << reason;
            EXPECT_EQ(info.imageWidth, 0) << c.name;
        } else {
            EXPECT_EQ(reason, "") << c.name;
            EXPECT_EQ(info.imageWidth, 96) << c.name;
            EXPECT_EQ(info.imageHeight, 64) << c.name;
        }
        EXPECT_EQ(info.warning, c.warning) << c.name;
    }

    // Permissions mean nothing to root, who reads the file anyway.
    if (geteuid() != 0) {
        fs::copy_file(dir / "whole.png", dir / "locked.png");
        fs::permissions(dir / "locked.png", fs::perms::none);
        platform::gfx::ImageInfo info;
        std::string reason;
        brindle::device->loadTexture((dir / "locked.png").string(), &info, &reason);
        EXPECT_EQ(reason, "Permission denied");
    }
}

// Pictures as the asset writers store them: RGBA, or a palette when 256 colours do.
struct Picture {
    const char* name;
    int width, height;
    std::vector<uint32_t> argb;
};

std::vector<Picture> pictures() {
    std::vector<Picture> out;
    auto make = [&](const char* name, int w, int h, auto colourAt) {
        Picture p{name, w, h, std::vector<uint32_t>(static_cast<size_t>(w) * h)};
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) p.argb[static_cast<size_t>(y) * w + x] = colourAt(x, y);
        out.push_back(std::move(p));
    };
    // Many colours and alphas: stored RGBA.
    make("many.png", 70, 33, [](int x, int y) { return static_cast<uint32_t>((x * 2654435761u) ^ (y * 40503u)); });
    // Many colours, every one opaque but the last texel's.
    make("nearly-opaque.png", 70, 33, [](int x, int y) {
        return (x == 69 && y == 32 ? 0xFE000000u : 0xFF000000u) | ((x * 2654435761u) ^ (y * 40503u)) >> 8;
    });
    // Opaque, few colours: a palette without transparency.
    make("opaque.png", 40, 20, [](int x, int y) { return (x + y) % 3 ? 0xFF336699u : 0xFFFFFFFFu; });
    // Transparent black beside opaque black and a colour: the palette's transparent entry
    // shares its colour with an opaque one, which must stay opaque.
    make("outlined.png", 64, 48, [](int x, int y) {
        if (x < 8 || y < 8) return 0x00000000u;
        return (x == 8 || y == 8) ? 0xFF000000u : 0xFFE07030u;
    });
    // A palette with partial alpha (a soft edge).
    make("soft.png", 30, 30, [](int x, int) { return static_cast<uint32_t>(x % 5 * 60) << 24 | 0x00FFFFFFu; });
    // A sheet like the default one: a white cell on megabytes of nothing.
    make("sheet.png", 512, 2048, [](int x, int y) { return x >= 80 && x < 96 && y < 16 ? 0xFFFFFFFFu : 0u; });
    return out;
}

TEST(PictureLoad, TexelsMatchSdlsConversionForEveryStoredKind) {
    testing_support::HeadlessEngine engine;
    const fs::path dir = testing_support::makeTempDir("picture-kinds");
    std::vector<Picture> all = pictures();
    std::string error;
    ASSERT_TRUE(platform::image::saveJpeg((dir / "photo.jpg").string(), all[0].argb.data(), all[0].width,
                                          all[0].height, 90, &error)) << error;
    for (const Picture& p : all)
        ASSERT_TRUE(platform::image::savePng((dir / p.name).string(), p.argb.data(), p.width, p.height, &error))
            << error;
    std::vector<std::string> names{"photo.jpg"};
    for (const Picture& p : all) names.push_back(p.name);
    for (bool prefetched : {false, true}) {
        for (const std::string& name : names) {
            SCOPED_TRACE(name + (prefetched ? ", prefetched" : ""));
            const std::string path = (dir / name).string();
            std::vector<uint32_t> expected;
            int w = 0, h = 0;
            ASSERT_TRUE(platform::image::load(path, &expected, &w, &h, &error)) << error;
            // Started only now: SDL shares pixel formats between threads under a lock of its
            // own that the thread sanitizer cannot see, so the test keeps its own SDL calls
            // apart from the decoding thread's.
            if (prefetched) platform::gfx::prefetchPicture(path);
            platform::gfx::ImageInfo info;
            std::string reason;
            auto texture = brindle::device->loadTexture(path, &info, &reason);
            ASSERT_EQ(reason, "");
            ASSERT_EQ(info.imageWidth, w);
            ASSERT_EQ(info.imageHeight, h);
            const int pitch = texture->width();
            ASSERT_EQ(pitch, info.storageWidth);
            const auto& texels = texture->texels();
            for (int y = 0; y < texture->height(); ++y)
                for (int x = 0; x < pitch; ++x) {
                    const uint32_t want = x < w && y < h ? expected[static_cast<size_t>(y) * w + x] : 0u;
                    ASSERT_EQ(texels[static_cast<size_t>(y) * pitch + x], want) << "at " << x << ", " << y;
                }
            // The picture is known to be opaque exactly when each of its texels is.
            const bool opaque = std::all_of(expected.begin(), expected.end(), [](uint32_t p) { return p >> 24 == 0xFF; });
            EXPECT_EQ(texture->opaqueWidth(), opaque ? w : 0);
            EXPECT_EQ(texture->opaqueHeight(), opaque ? h : 0);
        }
    }
    // The written pictures themselves survive the round trip, alpha and all.
    for (const Picture& p : all) {
        SCOPED_TRACE(p.name);
        std::vector<uint32_t> back;
        int w = 0, h = 0;
        ASSERT_TRUE(platform::image::load((dir / p.name).string(), &back, &w, &h, &error)) << error;
        EXPECT_EQ(back, p.argb);
    }
}

// The screenshots' quick encoding keeps every pixel and the kind of file (a palette for few
// colours, RGBA for many), and is a whole PNG the loader takes without a warning.
TEST(PictureLoad, QuicklyWrittenPicturesReadBackTheSame) {
    testing_support::HeadlessEngine engine;
    const fs::path dir = testing_support::makeTempDir("picture-fast");
    std::vector<Picture> all = pictures();
    // A picture one row high has no row above to filter by.
    all.push_back(Picture{"one-row.png", 5, 1, {0xFF102030u, 0x80FFFFFFu, 0u, 0xFF000000u, 0x01020304u}});
    std::string error;
    for (const Picture& p : all) {
        SCOPED_TRACE(p.name);
        const fs::path small = dir / (std::string("small-") + p.name), fast = dir / (std::string("fast-") + p.name);
        ASSERT_TRUE(platform::image::savePng(small.string(), p.argb.data(), p.width, p.height, &error)) << error;
        ASSERT_TRUE(platform::image::savePngFast(fast.string(), p.argb.data(), p.width, p.height, &error)) << error;
        std::vector<uint32_t> back;
        int w = 0, h = 0;
        ASSERT_TRUE(platform::image::load(fast.string(), &back, &w, &h, &error)) << error;
        EXPECT_EQ(w, p.width);
        EXPECT_EQ(h, p.height);
        EXPECT_EQ(back, p.argb);
        // The colour type (byte 25 of a PNG) is the one savePng chooses.
        EXPECT_EQ(testing_support::readFile(fast).at(25), testing_support::readFile(small).at(25));
        platform::gfx::ImageInfo info;
        std::string reason;
        brindle::device->loadTexture(fast.string(), &info, &reason);
        EXPECT_EQ(reason, "");
        EXPECT_EQ(info.warning, "");
    }
}

TEST(PictureLoad, APrefetchGivesTheSameReasonsAndOneNobodyTakesIsDropped) {
    testing_support::HeadlessEngine engine;
    const fs::path dir = testing_support::makeTempDir("picture-prefetch");
    testing_support::writeFile(dir / "text.png", "not a picture at all");
    for (const char* name : {"missing.png", "text.png"}) {
        SCOPED_TRACE(name);
        const std::string path = (dir / name).string();
        std::string direct, prefetched;
        platform::gfx::ImageInfo info;
        brindle::device->loadTexture(path, &info, &direct);
        platform::gfx::prefetchPicture(path);
        brindle::device->loadTexture(path, &info, &prefetched);
        EXPECT_NE(direct, "");
        EXPECT_EQ(prefetched, direct);
        EXPECT_EQ(info.imageWidth, 0);
    }
    // Left for the shut-down, which waits for it before SDL goes (the sanitizer build sees
    // a leak or a use after the end if it does not).
    platform::gfx::prefetchPicture((dir / "text.png").string());
}

}  // namespace

namespace {

// A JPEG of four quadrants written by libjpeg as CMYK (stored inverted, with the Adobe marker,
// as Photoshop writes it) or as YCCK, which libjpeg makes of the same CMYK.
std::string cmykJpeg(J_COLOR_SPACE stored, const uint32_t (&quadrants)[4], int size) {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* bytes = nullptr;
    unsigned long length = 0;
    jpeg_mem_dest(&info, &bytes, &length);
    info.image_width = static_cast<JDIMENSION>(size);
    info.image_height = static_cast<JDIMENSION>(size);
    info.input_components = 4;
    info.in_color_space = JCS_CMYK;
    jpeg_set_defaults(&info);
    jpeg_set_colorspace(&info, stored);
    jpeg_set_quality(&info, 95, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> row(static_cast<size_t>(size) * 4);
    while (info.next_scanline < info.image_height) {
        const int y = static_cast<int>(info.next_scanline);
        for (int x = 0; x < size; ++x) {
            const uint32_t rgb = quadrants[(y >= size / 2) * 2 + (x >= size / 2)];
            const unsigned r = rgb >> 16 & 0xFF, g = rgb >> 8 & 0xFF, b = rgb & 0xFF;
            const unsigned k = 255 - std::max({r, g, b});
            // Inverted CMYK: 255 is no ink. With k's ink laid, c = 255 - (255 - r) ... as stored.
            const unsigned most = std::max({r, g, b});
            unsigned char* p = &row[static_cast<size_t>(x) * 4];
            p[0] = static_cast<unsigned char>(most ? r * 255 / most : 255);
            p[1] = static_cast<unsigned char>(most ? g * 255 / most : 255);
            p[2] = static_cast<unsigned char>(most ? b * 255 / most : 255);
            p[3] = static_cast<unsigned char>(255 - k);
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::string out(reinterpret_cast<const char*>(bytes), length);
    std::free(bytes);
    return out;
}

}  // namespace

// CMYK and YCCK pictures show their own colours (SDL2_image handed them out with red and blue
// swapped and their black as alpha), and plain ones still show theirs.
TEST(PictureLoad, CmykAndYcckJpegsShowTheirColours) {
    testing_support::HeadlessEngine engine;
    const fs::path dir = testing_support::makeTempDir("cmyk");
    const uint32_t quadrants[4] = {0xE02010, 0x20C040, 0x3040D0, 0x806040};  // red, green, blue, a dark brown
    const int size = 64;
    for (J_COLOR_SPACE stored : {JCS_CMYK, JCS_YCCK}) {
        SCOPED_TRACE(stored == JCS_CMYK ? "CMYK" : "YCCK");
        const fs::path file = dir / (stored == JCS_CMYK ? "cmyk.jpg" : "ycck.jpg");
        testing_support::writeFile(file, cmykJpeg(stored, quadrants, size));
        std::vector<uint32_t> argb;
        int w = 0, h = 0;
        std::string error;
        ASSERT_TRUE(platform::image::load(file.string(), &argb, &w, &h, &error)) << error;
        ASSERT_EQ(w, size);
        ASSERT_EQ(h, size);
        for (int q = 0; q < 4; ++q) {
            const int x = q % 2 * size / 2 + size / 4, y = q / 2 * size / 2 + size / 4;
            const uint32_t got = argb[static_cast<size_t>(y) * size + x];
            EXPECT_EQ(got >> 24, 0xFFu) << "quadrant " << q;
            for (int shift : {16, 8, 0})
                EXPECT_NEAR(static_cast<int>(got >> shift & 0xFF), static_cast<int>(quadrants[q] >> shift & 0xFF), 8)
                    << "quadrant " << q << std::hex << ": " << got << " for " << quadrants[q];
        }
    }
}

// Damage libjpeg reads past (the picture still decodes) is said, in libjpeg's words, as the
// loader's warning; a clean picture has none.
TEST(PictureLoad, DamagedJpegDataIsWarnedInLibjpegsWords) {
    testing_support::HeadlessEngine engine;
    const fs::path dir = testing_support::makeTempDir("damaged-jpeg");
    std::vector<uint32_t> px(96 * 64);
    for (size_t i = 0; i < px.size(); ++i) px[i] = 0xFF000000u | static_cast<uint32_t>(i * 2654435761u >> 8);
    std::string error;
    ASSERT_TRUE(platform::image::saveJpeg((dir / "whole.jpg").string(), px.data(), 96, 64, 90, &error)) << error;
    const std::string whole = testing_support::readFile(dir / "whole.jpg");
    ASSERT_GT(whole.size(), 600u);
    // Stray bytes before the quantisation tables' marker; a scan's bytes flipped in its middle.
    std::string stray = whole;
    const size_t tables = stray.find("\xFF\xDB");
    ASSERT_NE(tables, std::string::npos);
    stray.insert(tables, "\x12\x34\x56");
    std::string flipped = whole;
    for (size_t i = flipped.size() / 2; i < flipped.size() / 2 + 8; ++i) flipped[i] = static_cast<char>(flipped[i] ^ 0x5A);
    testing_support::writeFile(dir / "stray.jpg", stray);
    testing_support::writeFile(dir / "flipped.jpg", flipped);
    const struct {
        const char* name;
        const char* warning;  // its start; empty: none
    } cases[] = {
        {"whole.jpg", ""},
        {"stray.jpg", "the picture is damaged (Corrupt JPEG data: 3 extraneous bytes before marker 0xdb)"},
        {"flipped.jpg", "the picture is damaged ("},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform::gfx::ImageInfo info;
        std::string reason;
        brindle::device->loadTexture((dir / c.name).string(), &info, &reason);
        EXPECT_EQ(reason, "");
        EXPECT_EQ(info.imageWidth, 96);
        if (*c.warning) {
            EXPECT_EQ(info.warning.rfind(c.warning, 0), 0u) << info.warning;
        } else {
            EXPECT_EQ(info.warning, "");
        }
    }
}
