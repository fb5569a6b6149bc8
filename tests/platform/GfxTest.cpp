// The graphics device on SDL's software renderer: batching keeps the pixels, upright quads
// land on Direct3D's pixels, texture coordinates wrap, large pictures draw (and oversized
// ones are refused), and a capture is the 800 x 600 picture whatever the window's size.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>

#include "engine/render/PoligonBufferArray2D.h"
#include "engine/render/Texture.h"
#include "engine/scene/Sprite.h"
#include "platform/Gfx.h"
#include "platform/Platform.h"
#include "support/Support.h"

namespace {

using brindle::Sprite;
using testing_support::HeadlessEngine;

constexpr uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kYellow = 0xFFFFFF00;

uint32_t rgb(uint32_t argb) { return argb & 0xFFFFFF; }

void writePicture(const std::string& name, int w, int h, const std::function<uint32_t(int, int)>& texel) {
    std::vector<uint32_t> px(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) px[static_cast<size_t>(y) * w + x] = texel(x, y);
    std::string error;
    ASSERT_TRUE(testing_support::writeTestPicture(name, px, w, h, &error)) << error;
}

// Column x of the picture is red 16x, row y green 16y: a pixel names the texel it shows.
void writeTexelNames() {
    writePicture("test/gfx-texels.png", 16, 16,
                 [](int x, int y) { return 0xFF000000u | (x * 16u) << 16 | (y * 16u) << 8; });
}

// Overlapping sprites of three textures, with alphas, mirroring, turns and scales.
void fillBusyScene(HeadlessEngine& engine) {
    writeTexelNames();
    writePicture("test/gfx-stripes.png", 8, 32, [](int x, int y) {
        return (y / 4 % 2 ? 0xC0FF8000u : 0xFF0080FFu) + static_cast<uint32_t>(x);
    });
    const char* names[] = {"test/gfx-texels.png", "test/gfx-stripes.png", "default"};
    const uint32_t alphas[] = {0xFF, 0x80, 0x40, 0xFF, 0xC0};
    const float turns[] = {0, 0, 90, 33, 180, 0, 271};
    for (int i = 0; i < 60; ++i) {
        // Runs of one texture (batched together) and changes between them.
        Sprite* s = i % 7 < 5 ? Sprite::create(names[(i / 7) % 3])
                              : Sprite::create("default", 5 + i % 3, {16, 16});
        s->position = {static_cast<float>((i * 37) % 500 - 250) + 0.3f * (i % 4),
                       static_cast<float>((i * 53) % 400 - 200) + 0.45f * (i % 3)};
        s->color = (alphas[i % 5] << 24) | 0xFFFFFF;
        s->flippedX = i % 3 == 1;
        s->rotation = turns[i % 7];
        if (i % 4 == 2) s->scale = {1.7f, 1.7f};
        s->size = {s->size.x * (1 + i % 2), s->size.y * (1 + i % 2)};
        engine.scene().addChild(s);
    }
}

TEST(Gfx, BatchedAndUnbatchedFramesArePixelIdentical) {
    HeadlessEngine engine;
    fillBusyScene(engine);
    const std::vector<uint32_t> batched = engine.render();
    const platform::gfx::FrameStats together = brindle::device->frameStats();
    brindle::device->setBatching(false);
    const std::vector<uint32_t> unbatched = engine.render();
    const platform::gfx::FrameStats apart = brindle::device->frameStats();
    brindle::device->setBatching(true);

    ASSERT_EQ(batched.size(), unbatched.size());
    size_t differing = 0, lit = 0;
    for (size_t i = 0; i < batched.size(); ++i) {
        differing += batched[i] != unbatched[i];
        lit += rgb(batched[i]) != 0;
    }
    EXPECT_EQ(differing, 0u);
    EXPECT_GT(lit, 20000u);
    // The same draws, in far fewer submissions; unbatched, one each.
    EXPECT_EQ(together.draws, apart.draws);
    EXPECT_EQ(apart.submissions, apart.draws);
    EXPECT_LT(together.submissions * 2, together.draws);
    EXPECT_GT(together.rectangles, 0);
    EXPECT_GT(together.triangles, 0);
}

TEST(Gfx, ScaledUprightTilesAtFractionalPositionsMeetWithoutSeamsAsRectangleCopies) {
    // Half-transparent white tiles over black: a pixel drawn twice is lighter, a gap black.
    writePicture("test/gfx-white.png", 16, 16, [](int, int) { return 0xFFFFFFFFu; });
    for (float start : {0.3f, 0.5f, 0.77f}) {
        HeadlessEngine engine;
        constexpr int kTiles = 15;
        for (int i = 0; i < kTiles; ++i) {
            Sprite* s = Sprite::create("test/gfx-white.png");
            s->size = {43.2f, 43.2f};  // a 16-texel cell drawn 2.7 times its size
            s->anchor = {0, 0};
            s->position = {-350.0f + start + 43.2f * i, -20.0f + start};
            s->color = 0x80FFFFFF;
            engine.scene().addChild(s);
        }
        const auto& px = engine.render();
        EXPECT_EQ(brindle::device->frameStats().rectangles, kTiles);
        // Direct3D's rule: the pixels whose centres lie in [left, right).
        const int left = static_cast<int>(std::ceil(50.0f + start));
        const int right = static_cast<int>(std::ceil(50.0f + start + 43.2f * kTiles));
        const int row = 300 - 10;
        for (int x = 0; x < 800; ++x) {
            const uint32_t r = (px[row * 800 + x] >> 16) & 0xFF;
            if (x >= left && x < right)
                EXPECT_NEAR(r, 0x80, 1) << "start " << start << " column " << x;
            else
                EXPECT_EQ(r, 0u) << "start " << start << " column " << x;
        }
    }
}

TEST(Gfx, UprightPictureAtItsOwnSizeShowsEveryTexelOnceMirroredOrTurnedHalfway) {
    writeTexelNames();
    struct Case {
        bool flipped;
        float rotation;
        bool columnsReversed, rowsReversed;
    } cases[] = {{false, 0, false, false}, {true, 0, true, false}, {false, 180, true, true},
                 {true, 180, false, true}};
    for (const Case& c : cases) {
        HeadlessEngine engine;
        Sprite* s = Sprite::create("test/gfx-texels.png");
        s->position = {0.25f, -0.4f};  // off the pixel grid: the rule still picks 16 pixels
        s->flippedX = c.flipped;
        s->rotation = c.rotation;
        engine.scene().addChild(s);
        const auto& f = engine.render();
        EXPECT_EQ(brindle::device->frameStats().rectangles, 1);
        for (int i = 0; i < 16; ++i) {
            const unsigned column = c.columnsReversed ? 15 - i : i, row = c.rowsReversed ? 15 - i : i;
            EXPECT_EQ((f[300 * 800 + 393 + i] >> 16) & 0xFF, 16u * column) << c.flipped << c.rotation << " column " << i;
            EXPECT_EQ((f[(293 + i) * 800 + 401] >> 8) & 0xFF, 16u * row) << c.flipped << c.rotation << " row " << i;
        }
        EXPECT_EQ(rgb(f[300 * 800 + 392]), 0u);
        EXPECT_EQ(rgb(f[300 * 800 + 409]), 0u);
    }
}

TEST(Gfx, TextureCoordinatesBeyondTheStorageWrap) {
    // A 4 x 4 picture of four coloured columns, and one of four coloured rows.
    const uint32_t colours[] = {kRed, kGreen, kBlue, kYellow};
    writePicture("test/gfx-columns.png", 4, 4, [&](int x, int) { return colours[x]; });
    writePicture("test/gfx-rows.png", 4, 4, [&](int, int y) { return colours[y]; });
    struct Case {
        const char* picture;
        brindle::Rect cell;
        float rotation;
        int first;      // the colour index at the cell's first column (or row)
        bool alongRows;
    } cases[] = {
        {"test/gfx-columns.png", {4, 0, 4, 4}, 0, 0, false},   // one whole repeat to the right
        {"test/gfx-columns.png", {2, 0, 4, 4}, 0, 2, false},   // across the right edge
        {"test/gfx-columns.png", {-4, 0, 4, 4}, 0, 0, false},  // to the left
        {"test/gfx-rows.png", {0, 4, 4, 4}, 0, 0, true},       // below the storage height
        {"test/gfx-rows.png", {0, 6, 4, 4}, 0, 2, true},       // across the bottom edge
        {"test/gfx-columns.png", {2, 0, 4, 4}, 3, 2, false},   // turned a little: triangles
    };
    for (const Case& c : cases) {
        HeadlessEngine engine;
        Sprite* s = Sprite::create(c.picture);
        s->textureRect = c.cell;
        s->size = {80, 80};  // 20 pixels a texel
        s->rotation = c.rotation;
        s->updateQuad();
        engine.scene().addChild(s);
        const auto& f = engine.render();
        for (int i = 0; i < 4; ++i) {
            // The middle of texel i of the cell; the picture spans 360..440 and 260..340.
            const int along = (c.alongRows ? 260 : 360) + 20 * i + 10;
            const uint32_t p = c.alongRows ? f[along * 800 + 400] : f[300 * 800 + along];
            EXPECT_EQ(rgb(p), rgb(colours[(c.first + i) % 4]))
                << c.picture << " cell " << c.cell.x << "," << c.cell.y << " rotation " << c.rotation << " texel " << i;
        }
    }
}

// Four quadrants: red top-left, green top-right, blue bottom-left, yellow bottom-right.
uint32_t quadrant(bool right, bool bottom) { return bottom ? (right ? kYellow : kBlue) : (right ? kGreen : kRed); }

TEST(Gfx, LargePicturesDrawTheirPixelsOnAndOffTheScreen) {
    struct Case {
        int width, height;  // the picture; its storage is the next powers of two
        float x, y;         // its centre, from the window's centre, y up
        float rotation;
        float scale = 1;
    } cases[] = {
        {1024, 1024, 0, 0, 0},       // larger than the window
        {512, 1024, 30, 0, 0},
        {100, 2000, -200, 100, 0},
        {1052, 744, 126, 72, 0},     // drawn at the top-left corner, storage 2048 x 1024
        {2100, 2100, 0, 0, 0},
        {1024, 1024, 500, 400, 0},   // partly off-screen
        {1024, 1024, 1500, 0, 0},    // wholly off-screen
        {1024, 1024, 0, -1400, 45},  // wholly off-screen, turned
        {1052, 744, 300, 250, 30},   // turned while partly off-screen
        {1024, 1024, -450, 350, 200},
        {2000, 100, 0, -280, 10},
        {4096, 4096, 0, 0, 0},       // the largest storage
        {4096, 4096, 1700, -1800, 17},
        {4000, 3000, -100, 50, 90},
        // Scaled and turned so that large triangles show the far texels of the largest
        // storage: SDL's filler multiplies those by the triangles' area.
        {4096, 4096, -1500, 1600, 17},
        {4096, 4096, -1600, -1500, -25},
        {4096, 4096, -3000, 3600, 17, 2},
        {4096, 4096, 1500, 1400, 3, 0.7f},
        {4096, 2048, -900, 400, 30, 0.5f},
    };
    for (const Case& c : cases) {
        const std::string name = "test/gfx-large-" + std::to_string(c.width) + "x" + std::to_string(c.height) + ".png";
        writePicture(name, c.width, c.height,
                     [&](int x, int y) { return quadrant(x >= c.width / 2, y >= c.height / 2); });
        HeadlessEngine engine;
        Sprite* s = Sprite::create(name);
        ASSERT_EQ(s->size.x, static_cast<float>(c.width));
        s->position = {c.x, c.y};
        s->rotation = c.rotation;
        s->size = {s->size.x * c.scale, s->size.y * c.scale};
        engine.scene().addChild(s);
        const auto& f = engine.render();
        const double turn = -c.rotation * 3.14159265358979 / 180.0;
        int checked = 0;
        for (int py = 3; py < 600; py += 11) {
            for (int px = 3; px < 800; px += 13) {
                // The pixel centre in the picture's own frame (y up), then in image pixels.
                const double dx = px - (400.0 + c.x), dy = (600.0 - py) - (300.0 + c.y);
                const double lx = dx * std::cos(turn) - dy * std::sin(turn);
                const double ly = dx * std::sin(turn) + dy * std::cos(turn);
                const double u = lx / c.scale + c.width / 2.0, v = c.height / 2.0 - ly / c.scale;
                const double edge = c.scale * std::min({std::fabs(u), std::fabs(v), std::fabs(u - c.width),
                                              std::fabs(v - c.height), std::fabs(u - c.width / 2.0),
                                              std::fabs(v - c.height / 2.0)});
                if (edge < 2.0) continue;
                const bool inside = u > 0 && u < c.width && v > 0 && v < c.height;
                const uint32_t expected = inside ? rgb(quadrant(u >= c.width / 2.0, v >= c.height / 2.0)) : 0u;
                EXPECT_EQ(rgb(f[py * 800 + px]), expected)
                    << c.width << "x" << c.height << " at " << c.x << "," << c.y << " turned " << c.rotation
                    << " scaled " << c.scale
                    << ": pixel " << px << "," << py;
                if (rgb(f[py * 800 + px]) != expected) goto nextCase;  // one report a case
                ++checked;
            }
        }
        EXPECT_GT(checked, 2000);
    nextCase:;
    }
}

// Palette pictures that are mostly transparent black, as the default sheet is: the device
// uploads a loaded picture only where it has something. Drawn at its own size, scaled,
// halved, turned and mirrored, with and without blending, it gives the pixels of a texture made of
// the same texels and uploaded whole; the last column and row, which the software
// renderer's texture repeats, included.
TEST(Gfx, MostlyEmptyPalettePicturesDrawAsTheirTexelsUploadedWhole) {
    struct Texel {
        int x, y;
        uint32_t argb;
    };
    struct Case {
        int width, height;
        std::vector<Texel> texels;  // on transparent black
    } cases[] = {
        {64, 32, {{63, 31, kRed}}},                   // the corner the repeated edges share
        {64, 32, {{63, 0, kGreen}, {0, 31, kBlue}}},  // the last column, the last row
        {100, 50, {{99, 3, kRed}, {5, 49, kYellow}, {10, 0, kGreen}}},  // storage 128 x 64
        {256, 512, {{80, 0, 0xFFFFFFFFu}, {95, 15, 0xFFFFFFFFu}, {255, 300, kRed}, {7, 511, kGreen}}},
        {32, 32, {}},  // nothing at all
    };
    struct Pose {
        float scale, turn;  // turn in radians
        bool mirrored, blended;
    } poses[] = {{1, 0, false, true},   {1, 0, false, false}, {1.7f, 0, false, true}, {2, 0, true, false},
                 {1.3f, 0.6f, false, true}, {0.8f, 2.2f, true, false}, {1, 3.14159265f, false, true},
                 {0.5f, 0, false, true}};  // halved, the repeated edges are read
    HeadlessEngine engine;
    auto& device = *brindle::device;
    auto frameOf = [&](platform::gfx::Texture* texture, int w, int h, const Pose& pose) {
        const float uRight = static_cast<float>(w) / texture->width(), vBottom = static_cast<float>(h) / texture->height();
        const float c = std::cos(pose.turn) * pose.scale, s = std::sin(pose.turn) * pose.scale;
        auto corner = [&](float x, float y, float u, float v) {  // x, y from the picture's centre
            return platform::gfx::ScreenVertex{400.3f + c * x - s * y, 299.6f + s * x + c * y, 0, 1, 0xFFFFFFFFu,
                                               pose.mirrored ? uRight - u : u, v};
        };
        const float hw = w / 2.0f, hh = h / 2.0f;
        const platform::gfx::ScreenVertex quad[6] = {
            corner(-hw, -hh, 0, 0),      corner(hw, -hh, uRight, 0), corner(-hw, hh, 0, vBottom),
            corner(hw, -hh, uRight, 0), corner(hw, hh, uRight, vBottom), corner(-hw, hh, 0, vBottom)};
        device.setCapture(true);
        device.clear(0xFF203040u);
        device.beginScene();
        device.setCullMode(platform::gfx::CullMode::None);
        device.setAlphaBlend(pose.blended);
        device.setTexture(texture);
        device.drawScreen(platform::gfx::Primitive::TriangleList, quad, 2);
        device.endScene();
        device.present();
        device.setCapture(false);
        return device.capturedFrame();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        const std::string name = "test/gfx-sparse-" + std::to_string(c.width) + "x" + std::to_string(c.height) +
                                 "-" + std::to_string(c.texels.size()) + ".png";
        writePicture(name, c.width, c.height, [&](int x, int y) {
            for (const Texel& t : c.texels)
                if (t.x == x && t.y == y) return t.argb;
            return 0u;
        });
        platform::gfx::ImageInfo info;
        std::string error;
        auto loaded = device.loadTexture("texture/" + name, &info, &error);
        ASSERT_EQ(error, "");
        platform::gfx::Texels copy(loaded->texels().begin(), loaded->texels().end());
        auto whole = device.createTexture(loaded->width(), loaded->height(), std::move(copy));
        size_t drawn = 0;
        for (const Pose& pose : poses) {
            SCOPED_TRACE("scale " + std::to_string(pose.scale) + ", turn " + std::to_string(pose.turn) +
                         (pose.mirrored ? ", mirrored" : "") + (pose.blended ? ", blended" : ""));
            const std::vector<uint32_t> fromLoaded = frameOf(loaded.get(), c.width, c.height, pose);
            const std::vector<uint32_t> fromWhole = frameOf(whole.get(), c.width, c.height, pose);
            ASSERT_EQ(fromLoaded.size(), fromWhole.size());
            size_t differing = 0, lit = 0;
            for (size_t i = 0; i < fromLoaded.size(); ++i) {
                differing += fromLoaded[i] != fromWhole[i];
                lit += rgb(fromWhole[i]) != 0x203040u;
            }
            EXPECT_EQ(differing, 0u);
            drawn += lit;
        }
        if (!c.texels.empty()) {
            EXPECT_GT(drawn, 0u);  // something of the picture showed (halved, a lone texel may not)
        }
    }
}

TEST(Gfx, APictureBeyondTheTextureLimitIsRefusedWithItsFileAndSize) {
    HeadlessEngine engine;
    const int limit = brindle::device->maxTextureSize();
    ASSERT_GE(limit, 4096);
    writePicture("test/gfx-too-wide.png", limit + 1, 2, [](int, int) { return 0xFFFFFFFFu; });
    testing::internal::CaptureStderr();
    brindle::Texture* t = engine.context().textureRegistry->get("test/gfx-too-wide.png");
    const std::string err = testing::internal::GetCapturedStderr();
    ASSERT_NE(t, nullptr);
    ASSERT_NE(t->deviceTexture, nullptr);
    EXPECT_EQ(t->imageWidth, 0);
    EXPECT_EQ(t->storageWidth, 1);
    EXPECT_NE(err.find("texture/test/gfx-too-wide.png"), std::string::npos) << err;
    EXPECT_NE(err.find(std::to_string(limit + 1) + " x 2"), std::string::npos) << err;
    EXPECT_NE(err.find("limit of " + std::to_string(limit)), std::string::npos) << err;
    Sprite* s = Sprite::create("test/gfx-too-wide.png");
    engine.scene().addChild(s);
    engine.frame();
}

// Opaque pictures are drawn unblended when that cannot change a pixel. Each draw of an opaque
// picture is compared with the same draw of its twin, whose texels are the same but for one
// outside every drawn region (texel 0, 0) with alpha 254: the twin is not opaque, so it is
// always blended. The pictures are 40 x 28 in 64 x 32 storage, with transparent padding
// right of and below them, where SDL's edge handling would show first.
TEST(Gfx, OpaquePicturesDrawnUnblendedGiveTheBlendedPixels) {
    HeadlessEngine engine;
    platform::gfx::Device& device = *brindle::device;
    constexpr int kWidth = 40, kHeight = 28;
    auto texel = [](int x, int y) { return 0xFF000000u | ((static_cast<uint32_t>(x * 7919 + y * 104729) * 2654435761u) >> 8); };
    writePicture("test/gfx-opaque.png", kWidth, kHeight, texel);
    writePicture("test/gfx-nearly-opaque.png", kWidth, kHeight,
                 [&](int x, int y) { return x == 0 && y == 0 ? (texel(x, y) & 0xFFFFFF) | 0xFE000000u : texel(x, y); });
    platform::gfx::ImageInfo info;
    std::string error;
    auto opaque = device.loadTexture("texture/test/gfx-opaque.png", &info, &error);
    ASSERT_EQ(error, "");
    auto twin = device.loadTexture("texture/test/gfx-nearly-opaque.png", &info, &error);
    ASSERT_EQ(error, "");
    ASSERT_EQ(opaque->opaqueWidth(), kWidth);
    ASSERT_EQ(opaque->opaqueHeight(), kHeight);
    ASSERT_EQ(twin->opaqueWidth(), 0);
    ASSERT_EQ(opaque->width(), 64);
    ASSERT_EQ(opaque->height(), 32);

    // A background of noise under everything, so that a blend that takes any of it shows.
    auto noise = device.createTexture(64, 64);
    std::vector<uint32_t> speckles(64 * 64);
    for (size_t i = 0; i < speckles.size(); ++i) speckles[i] = 0xFF000000u | static_cast<uint32_t>(i * 2246822519u >> 7);
    noise->update(speckles.data(), 64);

    using platform::gfx::ScreenVertex;
    // A quad over the pixels whose centres lie in [x0, x1) x [y0, y1), turned about its centre,
    // showing texels [u0, u1) x [v0, v1) of the 64 x 32 storage.
    auto quad = [](float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
                   uint32_t colour, float degrees, ScreenVertex* out) {
        const float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2, turn = degrees * 3.14159265f / 180;
        auto corner = [&](float x, float y, float u, float v) {
            const float dx = x - 0.5f - cx, dy = y - 0.5f - cy;
            return ScreenVertex{cx + dx * std::cos(turn) - dy * std::sin(turn),
                                cy + dx * std::sin(turn) + dy * std::cos(turn), 0, 1, colour, u / 64, v / 32};
        };
        // The engine's corner order: top-left, top-right, bottom-left | bottom-right, bottom-left, top-right.
        out[0] = corner(x0, y0, u0, v0), out[1] = corner(x1, y0, u1, v0), out[2] = corner(x0, y1, u0, v1);
        out[3] = corner(x1, y1, u1, v1), out[4] = out[2], out[5] = out[1];
    };
    using platform::gfx::Filter;
    struct Case {
        const char* what;
        float x0, y0, x1, y1;  // pixels
        float u0, v0, u1, v1;  // texels
        Filter filter;
        uint32_t colour;
        float degrees;
        bool unblended;  // what the opaque picture's draw is expected to take
    } cases[] = {
        {"at its own size", 100, 100, 138, 126, 2, 2, 40, 28, Filter::Nearest, 0xFFFFFFFF, 0, true},
        {"off the pixel grid", 100.3f, 99.6f, 138.3f, 125.6f, 2, 2, 40, 28, Filter::Nearest, 0xFFFFFFFF, 0, true},
        {"scaled up", 100, 100, 214, 178, 2, 2, 40, 28, Filter::Nearest, 0xFFFFFFFF, 0, true},
        {"scaled up, linear", 100, 100, 214, 178, 2, 2, 40, 28, Filter::Linear, 0xFFFFFFFF, 0, true},
        {"scaled by an odd factor", 100, 100, 153, 171, 2, 2, 40, 28, Filter::Nearest, 0xFFFFFFFF, 0, true},
        {"scaled by an odd factor, linear", 100, 100, 153, 171, 2, 2, 40, 28, Filter::Linear, 0xFFFFFFFF, 0, true},
        {"scaled down", 100, 100, 119, 113, 2, 2, 40, 28, Filter::Nearest, 0xFFFFFFFF, 0, true},
        {"scaled down, linear (a smaller level)", 100, 100, 119, 113, 2, 2, 40, 28, Filter::Linear, 0xFFFFFFFF, 0, false},
        {"scaled and cut by the screen's edge", -30, 580, 46, 632, 2, 2, 40, 28, Filter::Nearest, 0xFFFFFFFF, 0, true},
        {"scaled and cut, linear", -30, 580, 46, 632, 2, 2, 40, 28, Filter::Linear, 0xFFFFFFFF, 0, true},
        {"tinted", 100, 100, 214, 178, 2, 2, 40, 28, Filter::Nearest, 0xFF80C0FF, 0, true},
        {"mirrored", 100, 100, 138, 126, 40, 2, 2, 28, Filter::Nearest, 0xFFFFFFFF, 0, false},
        {"turned halfway", 100, 100, 138, 126, 2, 2, 40, 28, Filter::Nearest, 0xFFFFFFFF, 180, false},
        {"turned, inside the picture", 300, 200, 400, 280, 2, 2, 30, 20, Filter::Nearest, 0xFFFFFFFF, 30, true},
        {"turned, linear", 300, 200, 400, 280, 2, 2, 30, 20, Filter::Linear, 0xFFFFFFFF, 30, true},
        {"turned and tinted", 300, 200, 400, 280, 2, 2, 30, 20, Filter::Nearest, 0xFF80C0FF, 30, true},
        {"turned, up to the picture's edges", 300, 200, 414, 284, 2, 2, 40, 28, Filter::Nearest, 0xFFFFFFFF, 30, false},
        {"turned a little, up to the edges", 300, 200, 414, 284, 2, 2, 40, 28, Filter::Nearest, 0xFFFFFFFF, 2, false},
        {"half transparent", 100, 100, 214, 178, 2, 2, 40, 28, Filter::Nearest, 0x80FFFFFF, 0, false},
        {"nearly opaque", 100, 100, 138, 126, 2, 2, 40, 28, Filter::Nearest, 0xFEFFFFFF, 0, false},
        {"into the padding on the right", 100, 100, 200, 126, 2, 2, 52, 28, Filter::Nearest, 0xFFFFFFFF, 0, false},
        {"into the padding below", 100, 100, 138, 160, 2, 2, 40, 32, Filter::Nearest, 0xFFFFFFFF, 0, false},
        {"into the padding, turned", 300, 200, 400, 280, 2, 2, 44, 28, Filter::Nearest, 0xFFFFFFFF, 30, false},
        {"wrapping", 100, 100, 200, 126, 34, 2, 72, 28, Filter::Nearest, 0xFFFFFFFF, 0, false},
    };
    auto drawBackground = [&] {
        device.setCapture(true);
        device.clear(0xFF000000);
        device.setCullMode(platform::gfx::CullMode::None);
        device.setTextureFilter(Filter::Nearest);
        device.setAlphaBlend(false);
        device.setTexture(noise.get());
        ScreenVertex v[6];
        quad(0, 0, 800, 600, 0, 0, 64, 32, 0xFFFFFFFF, 0, v);
        for (ScreenVertex& w : v) w.v *= 2;  // all of the square noise
        device.drawScreen(platform::gfx::Primitive::TriangleList, v, 2);
    };
    drawBackground();
    device.present();
    const std::vector<uint32_t> background = device.capturedFrame();
    device.setCapture(false);
    ASSERT_EQ(background.size(), 800u * 600u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint32_t> frames[2];
        int unblended[2] = {};
        for (int i = 0; i < 2; ++i) {
            drawBackground();
            device.setAlphaBlend(true);
            device.setTextureFilter(c.filter);
            device.setTexture(i == 0 ? opaque.get() : twin.get());
            ScreenVertex v[6];
            quad(c.x0, c.y0, c.x1, c.y1, c.u0, c.v0, c.u1, c.v1, c.colour, c.degrees, v);
            device.drawScreen(platform::gfx::Primitive::TriangleList, v, 2);
            unblended[i] = device.frameStats().unblended;
            device.present();
            frames[i] = device.capturedFrame();
            device.setCapture(false);
        }
        EXPECT_EQ(unblended[0], c.unblended ? 1 : 0);
        EXPECT_EQ(unblended[1], 0);
        ASSERT_EQ(frames[0].size(), 800u * 600u);
        ASSERT_EQ(frames[1].size(), frames[0].size());
        size_t differing = 0, first = 0, drawn = 0;
        for (size_t p = 0; p < frames[0].size(); ++p) {
            if (frames[0][p] != frames[1][p] && differing++ == 0) first = p;
            drawn += frames[1][p] != background[p];
        }
        EXPECT_GT(drawn, 200u);
        EXPECT_EQ(differing, 0u) << "first at " << first % 800 << ", " << first / 800 << ": "
                                 << std::hex << frames[0][first] << " against " << frames[1][first];
    }
    device.setTexture(nullptr);
}

// Quads the engine can produce when a sprite is shrunk to nothing, scaled by infinity or
// moved absurdly far: on every way into the device (screen vertices, transformed ones through
// an affine and a projective matrix, lists and strips, batched or not, textured or not), they
// draw nothing or what they cover, and never take the renderer down.
TEST(Gfx, DegenerateQuadsDrawNothingOrWhatTheyCoverOnEveryPath) {
    HeadlessEngine engine;
    platform::gfx::Device& device = *brindle::device;
    auto texture = device.createTexture(16, 16);
    std::vector<uint32_t> white(256, 0xFFFFFFFFu);
    texture->update(white.data(), 16);
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN(), kInf = std::numeric_limits<float>::infinity();
    struct P {
        float x, y, u, v;
    };
    struct Case {
        const char* what;
        P corners[6];  // two triangles, the engine's order
        int top, bottom;  // the rows it covers, full width; top == bottom: none
        bool huge = false;  // so far beyond the screen that drawing nothing is sound too
    } cases[] = {
        // The lone corners and the shared ones on the same two points, with texture
        // coordinates of their own: no corner is the top-left one.
        {"folded onto a diagonal",
         {{100, 200, 0, 1}, {100, 200, 0, 0}, {300, 100, 1, 1}, {300, 100, 1, 0}, {100, 200, 0, 0}, {300, 100, 1, 1}},
         0, 0},
        {"folded the other way",
         {{300, 100, 1, 0}, {100, 200, 0, 1}, {300, 100, 1, 1}, {100, 200, 0, 0}, {100, 200, 0, 1}, {300, 100, 1, 1}},
         0, 0},
        {"a point", {{50, 50, 0, 0}, {50, 50, 1, 0}, {50, 50, 0, 1}, {50, 50, 1, 1}, {50, 50, 0, 1}, {50, 50, 1, 0}}, 0, 0},
        {"no width", {{80, 10, 0, 0}, {80, 10, 1, 0}, {80, 90, 0, 1}, {80, 90, 1, 1}, {80, 90, 0, 1}, {80, 10, 1, 0}}, 0, 0},
        {"no height", {{10, 80, 0, 0}, {90, 80, 1, 0}, {10, 80, 0, 1}, {90, 80, 1, 1}, {10, 80, 0, 1}, {90, 80, 1, 0}}, 0, 0},
        {"the shared corner not a number",
         {{10, 10, 0, 0}, {kNaN, 10, 1, 0}, {10, 90, 0, 1}, {90, 90, 1, 1}, {10, 90, 0, 1}, {kNaN, 10, 1, 0}}, 0, 0},
        {"every corner not a number",
         {{kNaN, kNaN, 0, 0}, {kNaN, kNaN, 1, 0}, {kNaN, kNaN, 0, 1}, {kNaN, kNaN, 1, 1}, {kNaN, kNaN, 0, 1}, {kNaN, kNaN, 1, 0}},
         0, 0},
        {"infinitely large",
         {{-kInf, -kInf, 0, 0}, {kInf, -kInf, 1, 0}, {-kInf, kInf, 0, 1}, {kInf, kInf, 1, 1}, {-kInf, kInf, 0, 1}, {kInf, -kInf, 1, 0}},
         0, 0},
        {"texture coordinates not a number",
         {{10, 10, kNaN, 0}, {90, 10, 1, kNaN}, {10, 90, 0, 1}, {90, 90, 1, 1}, {10, 90, 0, 1}, {90, 10, 1, 0}}, -1, -1},
        {"huge, over the whole screen",
         {{-1e30f, -1e30f, 0, 0}, {1e30f, -1e30f, 1, 0}, {-1e30f, 1e30f, 0, 1}, {1e30f, 1e30f, 1, 1}, {-1e30f, 1e30f, 0, 1}, {1e30f, -1e30f, 1, 0}},
         0, 600, true},
        {"past the integers, a band",
         {{-3e9f, 100, 0, 0}, {3e9f, 100, 1, 0}, {-3e9f, 200, 0, 1}, {3e9f, 200, 1, 1}, {-3e9f, 200, 0, 1}, {3e9f, 100, 1, 0}},
         100, 200, true},
        {"a million pixels wide, a band",
         {{-1e6f, 100, 0, 0}, {1e6f, 100, 1, 0}, {-1e6f, 200, 0, 1}, {1e6f, 200, 1, 1}, {-1e6f, 200, 0, 1}, {1e6f, 100, 1, 0}},
         100, 200},
        {"a million pixels wide, turned a little, a band",
         {{-1e6f, 300, 0, 0}, {1e6f, 300.001f, 1, 0}, {-1e6f, 400, 0, 1}, {1e6f, 400.001f, 1, 1}, {-1e6f, 400, 0, 1}, {1e6f, 300.001f, 1, 0}},
         300, 400},
        {"huge and turned a little, a band",
         {{-4e8f, 300, 0, 0}, {4e8f, 300.001f, 1, 0}, {-4e8f, 400, 0, 1}, {4e8f, 400.001f, 1, 1}, {-4e8f, 400, 0, 1}, {4e8f, 300.001f, 1, 0}},
         300, 400, true},
    };
    enum class Path { Screen, ScreenStrip, Affine, Projective };
    for (const Case& c : cases) {
        for (Path path : {Path::Screen, Path::ScreenStrip, Path::Affine, Path::Projective}) {
            for (int variant = 0; variant < 8; ++variant) {
                const bool textured = variant & 1, blended = variant & 2, batched = variant & 4;
                SCOPED_TRACE(std::string(c.what) + ", path " + std::to_string(static_cast<int>(path)) +
                             (textured ? ", textured" : "") + (blended ? ", blended" : "") + (batched ? ", batched" : ""));
                device.setBatching(batched);
                device.setCapture(true);
                device.clear(0xFF000000u);
                device.setCullMode(platform::gfx::CullMode::None);
                device.setAlphaBlend(blended);
                device.setTextureFilter(variant % 3 ? platform::gfx::Filter::Linear : platform::gfx::Filter::Nearest);
                device.setTexture(textured ? texture.get() : nullptr);
                // Pixel coordinates to clip space: the same pixels as the screen vertices. The
                // projective matrix makes w depend on z, which is 0: the same pixels again.
                glm::mat4 toClip(1.0f);
                toClip[0][0] = 2.0f / 800, toClip[1][1] = -2.0f / 600, toClip[3][0] = -1, toClip[3][1] = 1;
                if (path == Path::Projective) toClip[2][3] = 0.001f;
                device.setTransform(platform::gfx::TransformState::Projection, toClip);
                device.setTransform(platform::gfx::TransformState::View, glm::mat4(1.0f));
                device.setTransform(platform::gfx::TransformState::World, glm::mat4(1.0f));
                const uint32_t colour = 0xFF40C080u;
                if (path == Path::Screen || path == Path::ScreenStrip) {
                    platform::gfx::ScreenVertex v[6];
                    for (int i = 0; i < 6; ++i)
                        v[i] = {c.corners[i].x, c.corners[i].y, 0, 1, colour, c.corners[i].u, c.corners[i].v};
                    if (path == Path::ScreenStrip) {  // the first four: top-left, top-right, bottom-left, bottom-right
                        device.drawScreen(platform::gfx::Primitive::TriangleStrip, v, 2);
                    } else {
                        device.drawScreen(platform::gfx::Primitive::TriangleList, v, 2);
                    }
                } else {
                    platform::gfx::Vertex v[6];
                    for (int i = 0; i < 6; ++i)
                        v[i] = {c.corners[i].x, c.corners[i].y, 0, colour, c.corners[i].u, c.corners[i].v};
                    device.draw(platform::gfx::Primitive::TriangleList, v, 2);
                }
                device.present();
                device.setCapture(false);
                const std::vector<uint32_t>& f = device.capturedFrame();
                ASSERT_EQ(f.size(), 800u * 600u);
                if (c.top < 0) continue;  // only not to crash: what shows of such a texture is not defined
                size_t wrong = 0, first = 0, lit = 0;
                for (int y = 0; y < 600; ++y)
                    for (int x = 0; x < 800; ++x) {
                        const uint32_t expected = y >= c.top && y < c.bottom ? rgb(colour) : 0u;
                        const uint32_t p = rgb(f[static_cast<size_t>(y) * 800 + x]);
                        lit += p != 0;
                        if (p != expected && wrong++ == 0) first = y * 800u + x;
                    }
                if (c.huge && lit == 0) continue;  // drawing nothing is also sound
                EXPECT_EQ(wrong, 0u) << "first at " << first % 800 << ", " << first / 800 << ": " << std::hex
                                     << f[first];
            }
        }
    }
    device.setBatching(true);
    device.setTexture(nullptr);
}

// A device of its own on a window of the given client size: the same textured quads near
// the corners and in the middle, captured.
std::vector<uint32_t> captureOnWindowOf(int width, int height, int* capturedWidth, int* capturedHeight) {
    std::string error;
    EXPECT_TRUE(platform::startUp({true}, &error)) << error;
    std::vector<uint32_t> frame;
    {
        auto window = platform::Window::create("gfx test", width, height, &error);
        EXPECT_TRUE(window) << error;
        if (!window) return frame;
        auto device = platform::gfx::Device::create(*window, {true}, &error);
        EXPECT_TRUE(device) << error;
        if (!device) return frame;
        auto texture = device->createTexture(16, 16);
        std::vector<uint32_t> texels(256);
        for (int i = 0; i < 256; ++i) texels[i] = 0xFF000000u | (i % 16 * 16u) << 16 | (i / 16 * 16u) << 8 | 0x40;
        texture->update(texels.data(), 16);
        device->setCapture(true);
        device->clear(0xFF000000);
        device->setTexture(texture.get());
        device->setCullMode(platform::gfx::CullMode::None);
        for (auto [x, y] : {std::pair{0, 0}, std::pair{784, 0}, std::pair{0, 584}, std::pair{784, 584},
                            std::pair{390, 291}}) {
            const float l = static_cast<float>(x) - 0.5f, t = static_cast<float>(y) - 0.5f;
            const platform::gfx::ScreenVertex quad[6] = {
                {l, t, 0, 1, 0xFFFFFFFF, 0, 0},           {l + 16, t, 0, 1, 0xFFFFFFFF, 1, 0},
                {l, t + 16, 0, 1, 0xFFFFFFFF, 0, 1},      {l + 16, t + 16, 0, 1, 0xFFFFFFFF, 1, 1},
                {l, t + 16, 0, 1, 0xFFFFFFFF, 0, 1},      {l + 16, t, 0, 1, 0xFFFFFFFF, 1, 0}};
            device->drawScreen(platform::gfx::Primitive::TriangleList, quad, 2);
        }
        device->present();
        frame = device->capturedFrame();
        *capturedWidth = device->capturedWidth();
        *capturedHeight = device->capturedHeight();
    }
    platform::shutDown();
    return frame;
}

// The 800 x 600 window is drawn directly (it is the back buffer); the others through one.
// A run of quads handed over at once shows and counts what the same quads drawn one by one do,
// in every state (the run's quick path takes the sprites' state; the others go quad by quad),
// whatever the quads are: turned, upright (rectangle copies), off the screen, wrapping,
// mirrored, too large for the filler, half transparent, with a sixth corner of their own, with
// a second triangle that shows other texels than the first, and of an opaque picture (drawn
// unblended where that shows the same).
TEST(Gfx, ARunOfQuadsDrawsAsItsQuadsOneByOne) {
    HeadlessEngine engine;
    platform::gfx::Device& device = *brindle::device;
    using platform::gfx::Filter;
    using platform::gfx::Vertex;
    writePicture("test/gfx-run.png", 40, 28, [](int x, int y) { return 0xFF000000u | (x * 6u) << 16 | (y * 9u) << 8; });
    platform::gfx::ImageInfo info;
    std::string error;
    auto opaque = device.loadTexture("texture/test/gfx-run.png", &info, &error);
    ASSERT_EQ(error, "");
    ASSERT_GT(opaque->opaqueWidth(), 0);
    writePicture("test/gfx-run-alpha.png", 40, 28, [](int x, int y) { return (x * 6u + 15) << 24 | (y * 9u) << 8 | 0xFFu; });
    auto translucent = device.loadTexture("texture/test/gfx-run-alpha.png", &info, &error);
    ASSERT_EQ(error, "");

    // Six corners in the engine's order (top-left, top-right, bottom-left | bottom-right,
    // bottom-left, top-right) of a w x h quad centred on (cx, cy), y up, turned, showing
    // texels [u0, u1) x [v0, v1) of the 64 x 32 storage.
    auto quad = [](std::vector<Vertex>& out, float cx, float cy, float w, float h, float degrees, float u0,
                   float v0, float u1, float v1, uint32_t colour) {
        const float turn = degrees * 3.14159265f / 180, c = std::cos(turn), s = std::sin(turn);
        auto corner = [&](float dx, float dy, float u, float v) {
            return Vertex{cx + dx * c - dy * s, cy + dy * c + dx * s, 0, colour, u / 64, v / 32};
        };
        const Vertex lt = corner(-w / 2, h / 2, u0, v0), rt = corner(w / 2, h / 2, u1, v0);
        const Vertex lb = corner(-w / 2, -h / 2, u0, v1), rb = corner(w / 2, -h / 2, u1, v1);
        for (const Vertex& v : {lt, rt, lb, rb, lb, rt}) out.push_back(v);
    };
    std::vector<Vertex> quads;
    quad(quads, 100, 100, 40, 28, 0, 0, 0, 40, 28, 0xFFFFFFFF);        // upright at its size, opaque
    quad(quads, 200, 120, 40, 28, 33, 0, 0, 40, 28, 0xFFFFFFFF);       // turned
    quad(quads, 300, 140, 80, 56, 0, 0, 0, 40, 28, 0xFFFFFFFF);        // upright, scaled
    quad(quads, 420, 160, 40, 28, 0, 40, 0, 0, 28, 0xFFFFFFFF);        // mirrored
    quad(quads, 10, 590, 60, 50, 12, 0, 0, 40, 28, 0xFFFFFFFF);        // partly off the screen
    quad(quads, 500, 300, 90, 40, 20, 0, 0, 130, 28, 0xFFFFFFFF);      // wrapping
    quad(quads, 400, 300, 700, 560, 5, 0, 0, 40, 28, 0xFFFFFFFF);      // larger than the filler takes
    quad(quads, 220, 400, 50, 50, 45, 0, 0, 40, 28, 0x80FFFFFF);       // half transparent
    quad(quads, 600, 450, 40, 28, 0, 0, 0, 48, 28, 0xFFFFFFFF);        // into the picture's padding
    quad(quads, 650, 100, 40, 28, 71, 0, 0, 40, 28, 0xFFFFFFFF);
    quads.back().x += 7;  // the last corner its own, not the first triangle's
    quad(quads, -400, 100, 40, 28, 10, 0, 0, 40, 28, 0xFFFFFFFF);      // wholly off the screen
    // The second triangle's texels other than the first's: a repeated corner of its own, and a
    // lone corner that reaches further into the picture.
    quad(quads, 120, 480, 40, 28, 25, 0, 0, 40, 28, 0xFFFFFFFF);
    quads.back().u = 30.0f / 64;
    quad(quads, 330, 480, 40, 28, 25, 4, 2, 30, 20, 0xFFFFFFFF);
    quads[quads.size() - 3].u = 40.0f / 64, quads[quads.size() - 3].v = 28.0f / 32;
    const int count = static_cast<int>(quads.size() / 6);

    struct State {
        const char* what;
        platform::gfx::CullMode cull;
        Filter filter;
        bool batching;
        bool opaquePicture;
    } states[] = {
        {"the sprites' state, a translucent picture", platform::gfx::CullMode::None, Filter::Nearest, true, false},
        {"an opaque picture", platform::gfx::CullMode::None, Filter::Nearest, true, true},
        {"unbatched", platform::gfx::CullMode::None, Filter::Nearest, false, true},
        {"culling", platform::gfx::CullMode::CounterClockwise, Filter::Nearest, true, true},
        {"linear filtering", platform::gfx::CullMode::None, Filter::Linear, true, true},
    };
    for (const State& state : states) {
        SCOPED_TRACE(state.what);
        std::vector<uint32_t> frames[2];
        platform::gfx::FrameStats stats[2];
        for (int way = 0; way < 2; ++way) {
            device.setCapture(true);
            device.clear(0xFF203040);
            device.setBatching(state.batching);
            device.setTransform(platform::gfx::TransformState::Projection, brindle::kProjection2D);
            device.setCullMode(state.cull);
            device.setAlphaBlend(true);
            device.setTextureFilter(state.filter);
            device.setTexture(state.opaquePicture ? opaque.get() : translucent.get());
            if (way == 0)
                for (int q = 0; q < count; ++q) device.draw(platform::gfx::Primitive::TriangleList, &quads[6 * q], 2);
            else
                device.drawQuads(quads.data(), count);
            stats[way] = device.frameStats();
            device.present();
            frames[way] = device.capturedFrame();
            device.setCapture(false);
        }
        device.setBatching(true);
        ASSERT_EQ(frames[0].size(), 800u * 600u);
        ASSERT_EQ(frames[1].size(), frames[0].size());
        size_t differing = 0, first = 0, drawn = 0;
        for (size_t p = 0; p < frames[0].size(); ++p) {
            if (frames[0][p] != frames[1][p] && differing++ == 0) first = p;
            drawn += rgb(frames[0][p]) != 0x203040;
        }
        EXPECT_GT(drawn, 10000u);
        EXPECT_EQ(differing, 0u) << "first at " << first % 800 << ", " << first / 800;
        EXPECT_EQ(stats[1].draws, count);
        EXPECT_EQ(stats[1].draws, stats[0].draws);
        EXPECT_EQ(stats[1].submissions, stats[0].submissions);
        EXPECT_EQ(stats[1].rectangles, stats[0].rectangles);
        EXPECT_EQ(stats[1].triangles, stats[0].triangles);
        EXPECT_EQ(stats[1].unblended, stats[0].unblended);
    }
    device.setTexture(nullptr);
}

TEST(Gfx, ACaptureOfAWindowOfAnotherSizeIsTheSame800By600Picture) {
    int w = 0, h = 0;
    const std::vector<uint32_t> reference = captureOnWindowOf(800, 600, &w, &h);
    ASSERT_EQ(reference.size(), 800u * 600u);
    EXPECT_EQ(reference[0], 0xFF000040u);               // texel (0, 0) at the top-left pixel
    EXPECT_EQ(reference[599 * 800 + 799], 0xFFF0F040u);  // texel (15, 15) at the bottom-right one
    for (auto [width, height] : {std::pair{1000, 700}, std::pair{640, 600}, std::pair{1200, 900}}) {
        const std::vector<uint32_t> f = captureOnWindowOf(width, height, &w, &h);
        EXPECT_EQ(w, 800) << width << "x" << height;
        EXPECT_EQ(h, 600) << width << "x" << height;
        ASSERT_EQ(f.size(), reference.size()) << width << "x" << height;
        size_t differing = 0;
        for (size_t i = 0; i < f.size(); ++i) differing += f[i] != reference[i];
        EXPECT_EQ(differing, 0u) << width << "x" << height;
    }
}

}  // namespace
