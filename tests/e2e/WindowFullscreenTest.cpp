// Fullscreen in a real X11 window under Xvfb (1280 x 720), under openbox and with no window
// manager: F11, and then Alt+Enter, show the whole 800 x 600 picture scaled to the screen's
// height with black bars beside it; a second press brings back the 800 x 600 window with the
// whole picture. window_fullscreen.sh drives the game and keeps the shots; this compares the
// window before, the screen during (scaled back down) and the window after.
// Skipped when Xvfb, xdotool, xwininfo, ImageMagick or openbox are not installed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/Image.h"
#include "support/Process.h"

namespace {

bool installed(const char* tool) {
    return testing_support::runCommand(std::string("command -v ") + tool + " >/dev/null").status == 0;
}

struct Picture {
    std::vector<uint32_t> px;
    int w = 0, h = 0;
    uint32_t at(int x, int y) const { return px[static_cast<size_t>(y) * w + x]; }
};

Picture load(const std::string& path) {
    Picture p;
    std::string error;
    EXPECT_TRUE(platform::image::load(path, &p.px, &p.w, &p.h, &error)) << error;
    return p;
}

int channelDistance(uint32_t a, uint32_t b) {
    int d = 0;
    for (int shift : {0, 8, 16}) d = std::max(d, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
    return d;
}

// The share of the 800 x 600 picture that differs from `reference` by more than a small
// amount; `sample` gives the compared picture's pixel for a picture pixel. The title's
// characters move between shots (5 to 11 % of the picture differs), the room and the texts
// stand still: an enlarged or shifted picture differs almost everywhere (75 %).
template <class Sample>
double differingShare(const Picture& reference, Sample sample) {
    size_t differing = 0;
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) differing += channelDistance(reference.at(x, y), sample(x, y)) > 48;
    return static_cast<double>(differing) / (800.0 * 600.0);
}

TEST(WindowFullscreen, F11AndAltEnterScaleTheWholePictureAndComeBackUnderAWindowManagerAndWithout) {
    for (const char* tool : {"Xvfb", "xdotool", "xwininfo", "import", "convert", "openbox"})
        if (!installed(tool)) GTEST_SKIP() << tool << " is not installed";
    const std::string script = (std::filesystem::path(__FILE__).parent_path() / "window_fullscreen.sh").string();
    for (const char* mode : {"none", "wm"}) {
        SCOPED_TRACE(std::string("window manager: ") + mode);
        const std::string out = testing_support::makeTempDir("fullscreen");
        // Each of the script's waits has its own deadline; this one only ends a hang.
        const auto r = testing_support::runCommand("timeout -k 5 420 " + testing_support::xvfbRun("-screen 0 1280x720x24") + " bash " +
                                                   script + " " + MIMOSA_RUSH + " " + MIMOSA_DATA + " " + out + " " +
                                                   mode);
        ASSERT_NE(r.output.find("status 0"), std::string::npos) << r.output;
        const Picture before = load(out + "/before.png");
        ASSERT_EQ(before.w, 800);
        for (const char* key : {"f11", "alt"}) {
            SCOPED_TRACE(key);
            const Picture during = load(out + "/during-" + std::string(key) + ".png");
            const Picture after = load(out + "/after-" + std::string(key) + ".png");
            ASSERT_EQ(during.w, 1280);
            ASSERT_EQ(during.h, 720);
            ASSERT_EQ(after.w, 800);
            // 1280 x 720 holds the picture at 960 x 720, 160 pixels of black either side.
            size_t lit = 0;
            for (int y = 0; y < 720; ++y)
                for (int x : {0, 80, 155, 1124, 1200, 1279}) lit += (during.at(x, y) & 0xFFFFFF) != 0;
            EXPECT_EQ(lit, 0u) << "the bars are black";
            const double scaled = differingShare(before, [&](int x, int y) {
                return during.at(160 + (x * 960 + 480) / 800, (y * 720 + 360) / 600);
            });
            const double back = differingShare(before, [&](int x, int y) { return after.at(x, y); });
            EXPECT_LT(scaled, 0.3) << "the screen, scaled down, is the window's picture";
            EXPECT_LT(back, 0.3) << "the window again shows the whole picture";
            // Against the 800 x 600 corner of the screen's picture, which is what the window
            // showed when it kept its size while the picture was drawn for the display: what
            // the checks above tell apart.
            const double cropped = differingShare(before, [&](int x, int y) { return during.at(x, y); });
            EXPECT_GT(cropped, 0.5);
            std::printf("%s %s: scaled %.3f, back %.3f, a crop %.3f\n", mode, key, scaled, back, cropped);
        }
    }
}

}  // namespace
