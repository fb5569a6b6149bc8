// The generated data folder: every picture on the grid the game walks, characters at their
// on-screen height, sound files the engine can read and that loop or end cleanly, and the
// generator's output repeatable byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include "game/Assets.h"
#include "platform/Image.h"

namespace fs = std::filesystem;
namespace A = romp::assets;

namespace {

struct Image {
    int width = 0, height = 0;
    std::vector<uint32_t> px;
    uint32_t alpha(int x, int y) const { return px[static_cast<size_t>(y) * width + x] >> 24; }
};

Image loadTexture(const std::string& name) {
    Image img;
    std::string error;
    const std::string path = std::string(MIMOSA_DATA) + "/" + A::kTextureDir + name;
    EXPECT_TRUE(platform::image::load(path, &img.px, &img.width, &img.height, &error)) << error;
    return img;
}

// Cells the way the sheet animation walks them: row-major, columns = width / cell width.
struct Cell {
    int x, y;
};
Cell cellAt(const Image& img, int cellSize, int index) {
    const int cols = img.width / cellSize;
    return {(index % cols) * cellSize, (index / cols) * cellSize};
}

// Pixels at least faintly visible (fading frames count too).
int drawnPixels(const Image& img, Cell c, int size) {
    int n = 0;
    for (int y = c.y; y < c.y + size; ++y)
        for (int x = c.x; x < c.x + size; ++x) n += img.alpha(x, y) > 32;
    return n;
}

void expectCellsDrawn(const std::string& name, int cellSize, int first, int count, int minOpaque) {
    SCOPED_TRACE(name);
    const Image img = loadTexture(name);
    ASSERT_GT(img.width, 0);
    for (int i = first; i < first + count; ++i) {
        const Cell c = cellAt(img, cellSize, i);
        ASSERT_LE(c.x + cellSize, img.width) << "cell " << i;
        ASSERT_LE(c.y + cellSize, img.height) << "cell " << i << " lies below the picture";
        EXPECT_GE(drawnPixels(img, c, cellSize), minOpaque) << "cell " << i << " is (nearly) empty";
    }
}

std::vector<uint8_t> readBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

uint32_t le32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }
uint16_t le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

struct Wave {
    int rate = 0, channels = 0, bits = 0;
    std::vector<int16_t> samples;  // interleaved
};

// Reads a RIFF/WAVE file chunk by chunk and checks what the engine's reader relies on.
Wave readWave(const std::string& file) {
    SCOPED_TRACE(file);
    Wave w;
    const std::vector<uint8_t> b = readBytes(file);
    EXPECT_GE(b.size(), 44u);
    if (b.size() < 44) return w;
    EXPECT_EQ(std::memcmp(b.data(), "RIFF", 4), 0);
    EXPECT_EQ(le32(&b[4]), b.size() - 8);
    EXPECT_EQ(std::memcmp(&b[8], "WAVE", 4), 0);
    bool sawFormat = false;
    for (size_t at = 12; at + 8 <= b.size();) {
        const uint32_t size = le32(&b[at + 4]);
        EXPECT_LE(at + 8 + size, b.size()) << "chunk runs past the end";
        if (std::memcmp(&b[at], "fmt ", 4) == 0) {
            sawFormat = true;
            EXPECT_EQ(le16(&b[at + 8]), 1) << "not PCM";
            w.channels = le16(&b[at + 10]);
            w.rate = static_cast<int>(le32(&b[at + 12]));
            w.bits = le16(&b[at + 22]);
            EXPECT_EQ(le32(&b[at + 16]), static_cast<uint32_t>(w.rate * w.channels * 2));
            EXPECT_EQ(le16(&b[at + 20]), w.channels * 2);
        } else if (std::memcmp(&b[at], "data", 4) == 0) {
            EXPECT_TRUE(sawFormat) << "\"data\" before \"fmt \"";
            w.samples.resize(size / 2);
            std::memcpy(w.samples.data(), &b[at + 8], size / 2 * 2);
        }
        at += 8 + size + (size & 1);
    }
    EXPECT_TRUE(w.rate == 22050 || w.rate == 44100) << w.rate;
    EXPECT_EQ(w.bits, 16);
    EXPECT_TRUE(w.channels == 1 || w.channels == 2);
    EXPECT_FALSE(w.samples.empty());
    return w;
}

int largestStep(const std::vector<int16_t>& s) {
    int m = 0;
    for (size_t i = 1; i < s.size(); ++i) m = std::max(m, std::abs(s[i] - s[i - 1]));
    return m;
}

}  // namespace

TEST(AssetGen, DefaultSheetKeepsItsWhiteCellAndMark) {
    const Image img = loadTexture("default.png");
    ASSERT_EQ(img.width, 512);
    ASSERT_EQ(img.height, 2048);
    for (int y = 0; y < 16; ++y)
        for (int x = 80; x < 96; ++x) ASSERT_EQ(img.px[static_cast<size_t>(y) * 512 + x], 0xFFFFFFFFu);
    EXPECT_EQ(img.px[static_cast<size_t>(16 + 8) * 512 + 320 + 8], 0xFFFFFFFFu);  // centre of the plus at cell 52
    EXPECT_EQ(img.alpha(320, 16), 0u);
}

TEST(AssetGen, SheetsHoldTheCellsTheGameWalks) {
    expectCellsDrawn(A::kLaneTiles, 16, 0, 1, 16 * 16);
    expectCellsDrawn(A::kSlashBack, 240, A::kSlashFirstCell, A::kSlashFrames, 200);
    expectCellsDrawn(A::kSlashFront, 240, A::kSlashFirstCell, A::kSlashFrames, 200);
    expectCellsDrawn(A::kEmotionIcons, 32, A::kAngerFirstCell, A::kAngerFrames, 24);  // a small mark
    expectCellsDrawn(A::kCatchSparkle, 240, 0, A::kSparkleFrames, 1000);
    // The effect sheets leave cell 0 unused.
    const Image slash = loadTexture(A::kSlashFront);
    EXPECT_EQ(drawnPixels(slash, {0, 0}, 240), 0);
}

TEST(AssetGen, HeartIsAnOutlinedIconOfAboutTwentyFourPixels) {
    const Image img = loadTexture(A::kHeart);
    EXPECT_GE(img.width, 20);
    EXPECT_LE(img.width, 28);
    EXPECT_EQ(img.width, img.height);
    EXPECT_EQ(img.alpha(0, 0), 0u);
    EXPECT_EQ(img.alpha(img.width / 2, img.height - 1), 0u);  // the point, not a square
    const uint32_t mid = img.px[static_cast<size_t>(img.height / 2) * img.width + img.width / 2];
    EXPECT_EQ(mid >> 24, 255u);
    EXPECT_GT((mid >> 16) & 0xFF, 180u) << "red inside";
}

TEST(AssetGen, LaneTileRepeatsWithoutASeam) {
    const Image img = loadTexture(A::kLaneTiles);
    ASSERT_GE(img.width, 16);
    auto columnDiff = [&](int a, int b) {
        int sum = 0;
        for (int y = 0; y < 16; ++y) {
            const uint32_t p = img.px[static_cast<size_t>(y) * img.width + a], q = img.px[static_cast<size_t>(y) * img.width + b];
            for (int s = 0; s < 32; s += 8) sum += std::abs(static_cast<int>((p >> s) & 0xFF) - static_cast<int>((q >> s) & 0xFF));
        }
        return sum;
    };
    int inside = 0;
    for (int x = 0; x < 15; ++x) inside = std::max(inside, columnDiff(x, x + 1));
    EXPECT_LE(columnDiff(15, 0), inside) << "the join of two tiles differs more than any two columns inside";
    // Every row is opaque across the join: no gap shows between tiles.
    for (int y = 0; y < 16; ++y) EXPECT_EQ(img.alpha(0, y) & img.alpha(15, y), 255u) << "row " << y;
}

TEST(AssetGen, BackgroundsAreScreenSizedPictures) {
    for (const char* name : {A::kTitleBackground, A::kResultBackground, A::kBattleBackground}) {
        SCOPED_TRACE(name);
        const Image img = loadTexture(name);
        EXPECT_GE(img.width, 800);
        EXPECT_GE(img.height, 600);
        EXPECT_EQ(img.alpha(0, 0), 255u);
    }
}

TEST(AssetGen, EveryCharacterIsAFigureAtItsOnScreenHeight) {
    std::vector<int> numbers;
    for (int n = A::kFirstGirl; n <= A::kLastEnemy; ++n) numbers.push_back(n);
    numbers.push_back(A::kPlayer);
    for (int n : numbers) {
        SCOPED_TRACE("character " + std::to_string(n));
        const Image img = loadTexture(A::characterTexture(n));
        ASSERT_GT(img.width, 0);
        // The game shows the player at three quarters of its picture, everyone else scaled by
        // the character's factor.
        const float factor = n == A::kPlayer ? 0.75f : A::sheetScaleFactor(n);
        const float shown = img.height * factor;
        EXPECT_GE(shown, 110.0f);
        EXPECT_LE(shown, 150.0f);
        for (auto [x, y] : {std::pair{0, 0}, {img.width - 1, 0}, {0, img.height - 1}, {img.width - 1, img.height - 1}})
            EXPECT_EQ(img.alpha(x, y), 0u) << "corner " << x << "," << y;
        int opaque = 0;
        for (uint32_t p : img.px) opaque += (p >> 24) > 128;
        EXPECT_GT(opaque, static_cast<int>(img.px.size() / 4)) << "too little drawn";
        EXPECT_LT(opaque, static_cast<int>(img.px.size() * 9 / 10)) << "not a figure on a clear background";
    }
    EXPECT_FALSE(fs::exists(std::string(MIMOSA_DATA) + "/" + A::kTextureDir + A::characterTexture(72)));
}

// No character is cut off at its own edge: the outermost rows and columns of every picture
// are fully transparent. The message counts the pictures that break this, and names them.
TEST(AssetGen, EveryCharacterKeepsAClearBorder) {
    std::vector<int> numbers;
    for (int n = A::kFirstGirl; n <= A::kLastEnemy; ++n) numbers.push_back(n);
    numbers.push_back(A::kPlayer);
    std::string cut;
    int cutCount = 0;
    for (int n : numbers) {
        const Image img = loadTexture(A::characterTexture(n));
        ASSERT_GT(img.width, 2);
        int onBorder = 0;
        for (int x = 0; x < img.width; ++x) onBorder += (img.alpha(x, 0) > 0) + (img.alpha(x, img.height - 1) > 0);
        for (int y = 1; y + 1 < img.height; ++y) onBorder += (img.alpha(0, y) > 0) + (img.alpha(img.width - 1, y) > 0);
        if (onBorder > 0) {
            ++cutCount;
            cut += " " + std::to_string(n) + " (" + std::to_string(onBorder) + " px)";
        }
    }
    EXPECT_EQ(cutCount, 0) << cutCount << " of " << numbers.size() << " pictures touch their border:" << cut;
}

// The two marks are small inside their cells, so that the game's enlargement shows them
// icon-sized, 60 to 90 pixels: the anger mark 9 times (scale 3, applied twice), the lost-heart
// mark 8 times once it settles (its scale 2 on the heart's 2, the own scale applied twice).
TEST(AssetGen, MarksAreDrawnIconSizedInTheirCells) {
    auto extent = [](const Image& img, Cell c, int size) {
        int x0 = size, x1 = -1, y0 = size, y1 = -1;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                if (img.alpha(c.x + x, c.y + y) > 32) {
                    x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
                }
        return std::max(x1 - x0 + 1, y1 - y0 + 1);
    };
    // The anger mark is shown at its cell's own size (one texel to a pixel, beside art drawn
    // smooth): about a ribbon on a girl's head, 20 to 34 pixels across, a girl being some 130,
    // and drawn smooth itself, with edges of partial cover, not enlarged pixel art.
    const Image emotion = loadTexture(A::kEmotionIcons);
    for (int i = 0; i < A::kAngerFrames; ++i) {
        const Cell cell = cellAt(emotion, 32, A::kAngerFirstCell + i);
        const int across = extent(emotion, cell, 32);
        EXPECT_GE(across, 20) << "anger frame " << i;
        EXPECT_LE(across, 34) << "anger frame " << i;
        int seen = 0, partial = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                const int a = emotion.alpha(cell.x + x, cell.y + y);
                seen += a > 0;
                partial += a > 0 && a < 255;
            }
        EXPECT_GT(partial * 5, seen) << "anger frame " << i << ": hard-edged, as enlarged pixel art is";
    }
    const Image def = loadTexture("default.png");
    const int arms = extent(def, {320, 16}, 16) * 8;
    EXPECT_GE(arms, 60);
    EXPECT_LE(arms, 90);
}

TEST(AssetGen, TunesLoopWithoutAJump) {
    for (const char* name : {A::kTitleTune, A::kPlayTune}) {
        SCOPED_TRACE(name);
        const Wave w = readWave(std::string(MIMOSA_DATA) + "/" + A::kMusicDir + name);
        ASSERT_FALSE(w.samples.empty());
        const size_t frames = w.samples.size() / w.channels;
        EXPECT_GE(frames, static_cast<size_t>(16 * w.rate)) << "shorter than 16 s";
        // The wrap from the last sample to the first is no bigger a step than the music makes.
        const int join = std::abs(w.samples.back() - w.samples[w.channels - 1]);
        EXPECT_LE(join, largestStep(w.samples));
        EXPECT_LE(join, 2500);
        EXPECT_GT(largestStep(w.samples), 500) << "silent";
    }
}

TEST(AssetGen, EffectsAreShortAndStartAndEndSilently) {
    for (const char* name : {A::kDecisionSound, A::kJumpSound, A::kSwingSound, A::kImpactSound, A::kDamageSound,
                             A::kAngrySound, A::kCatchSound}) {
        SCOPED_TRACE(name);
        const Wave w = readWave(std::string(MIMOSA_DATA) + "/" + A::kEffectDir + name);
        ASSERT_FALSE(w.samples.empty());
        EXPECT_LT(w.samples.size() / w.channels, static_cast<size_t>(w.rate)) << "a second or longer";
        EXPECT_LE(std::abs(w.samples.front()), 64);
        EXPECT_LE(std::abs(w.samples.back()), 64);
        // No click: the sound ramps in and out; its first and last millisecond stay below a
        // quarter of full scale.
        const size_t edge = static_cast<size_t>(w.rate / 1000);
        for (size_t i = 0; i < edge; ++i) {
            ASSERT_LE(std::abs(w.samples[i]), 8192) << "sample " << i;
            ASSERT_LE(std::abs(w.samples[w.samples.size() - 1 - i]), 8192) << "sample from the end " << i;
        }
        int peak = 0;
        for (int16_t s : w.samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
        EXPECT_GT(peak, 4000) << "too quiet";  // loudness itself: the RMS test of AssetWaveTest
    }
}

TEST(AssetGen, TwoRunsWriteTheSameBytesAndStayUnderTwentyMegabytes) {
    const fs::path base = fs::temp_directory_path() / ("mimosa-assetgen-test-" + std::to_string(::getpid()));
    const fs::path a = base / "a", b = base / "b";
    fs::remove_all(base);
    for (const fs::path& d : {a, b}) {
        const std::string cmd = std::string("\"") + MIMOSA_ASSETGEN + "\" \"" + d.string() + "\"";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    }
    std::vector<fs::path> files;
    uintmax_t total = 0;
    for (const auto& e : fs::recursive_directory_iterator(a))
        if (e.is_regular_file()) files.push_back(fs::relative(e.path(), a));
    ASSERT_GT(files.size(), 80u);
    for (const fs::path& f : files) {
        SCOPED_TRACE(f.string());
        ASSERT_TRUE(fs::exists(b / f));
        EXPECT_TRUE(readBytes(a / f) == readBytes(b / f)) << "differs between runs";
        if (f.begin()->string() == "texture" || f.begin()->string() == "sound") total += fs::file_size(a / f);
    }
    EXPECT_LT(total, 20u * 1024 * 1024);
    fs::remove_all(base);
}
