// The game in a real X11 window under Xvfb: two Spaces through xdotool reach the play scene
// (its two lanes of tiles are on the screen), and closing the window ends the game with 0.
// window_smoke.sh drives it and waits for each state on the screen, however slow the machine.
// Skipped when Xvfb, xdotool, ImageMagick or python3 are not installed.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "game/Assets.h"
#include "platform/Image.h"
#include "support/Process.h"

namespace {

bool installed(const char* tool) {
    return testing_support::runCommand(std::string("command -v ") + tool + " >/dev/null").status == 0;
}

struct Picture {
    std::vector<uint32_t> px;
    int w = 0, h = 0;
};

// Mean red, green and blue over a rectangle of the picture.
std::array<double, 3> meanColor(const Picture& p, int x0, int y0, int w, int h) {
    std::array<double, 3> sum{};
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) {
            const uint32_t c = p.px[static_cast<size_t>(y) * p.w + x];
            sum[0] += (c >> 16) & 0xFF;
            sum[1] += (c >> 8) & 0xFF;
            sum[2] += c & 0xFF;
        }
    for (double& s : sum) s /= static_cast<double>(w) * h;
    return sum;
}

double distance(const std::array<double, 3>& a, const std::array<double, 3>& b) {
    double d = 0;
    for (int i = 0; i < 3; ++i) d = std::max(d, std::abs(a[i] - b[i]));
    return d;
}

TEST(WindowSmoke, TwoSpacesReachThePlaySceneAndClosingEndsWithZero) {
    for (const char* tool : {"Xvfb", "xdotool", "import", "python3"})
        if (!installed(tool)) GTEST_SKIP() << tool << " is not installed";
    const std::string out = testing_support::makeTempDir("window");
    const std::string script = (std::filesystem::path(__FILE__).parent_path() / "window_smoke.sh").string();
    // Each of the script's five waits has a deadline of a minute; this one only ends a hang.
    const auto r = testing_support::runCommand(
        "timeout -k 5 360 " + testing_support::xvfbRun("-screen 0 1024x768x24") + " bash " + script + " " + MIMOSA_RUSH + " " +
        MIMOSA_DATA + " " + out + " " + romp::assets::kTitleBackground + " " + romp::assets::kLaneTiles);
    ASSERT_EQ(r.status, 0) << r.output;
    std::istringstream lines(r.output);
    std::string line;
    int x = -1, y = -1, w = 0, h = 0, status = -1;
    std::vector<std::string> reached;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string key;
        words >> key;
        if (key == "geometry") words >> x >> y >> w >> h;
        if (key == "status") words >> status;
        if (key == "reached") reached.push_back(line.substr(0, line.rfind(" after ")));
    }
    const std::vector<std::string> states = {"reached the game's window", "reached the title screen",
                                             "reached the title buttons", "reached both lanes of tiles",
                                             "reached the game to end after its window was closed"};
    EXPECT_EQ(reached, states) << r.output;
    EXPECT_EQ(status, 0) << r.output;
    ASSERT_EQ(w, 800) << r.output;
    ASSERT_EQ(h, 600) << r.output;

    Picture screen, tiles;
    std::string error;
    ASSERT_TRUE(platform::image::load(out + "/root.png", &screen.px, &screen.w, &screen.h, &error)) << error;
    ASSERT_GE(screen.w, x + w);
    ASSERT_GE(screen.h, y + h);
    ASSERT_TRUE(platform::image::load(std::string(MIMOSA_DATA) + "/texture/" + romp::assets::kLaneTiles, &tiles.px,
                                      &tiles.w, &tiles.h, &error))
        << error;
    const auto tile = meanColor(tiles, 0, 0, 16, 16);
    // The lanes' rows in the window: the upper lane spans 328..372, the lower 558..600, and the
    // script waited until both showed the tiles; between them lies the grass.
    const auto lower = meanColor(screen, x, y + 565, w, 30);
    const auto upper = meanColor(screen, x, y + 340, w, 20);
    const auto between = meanColor(screen, x, y + 450, w, 40);
    EXPECT_LT(distance(lower, tile), 20.0) << "the lower lane's tiles";
    EXPECT_LT(distance(upper, tile), 40.0) << "the upper lane's tiles";
    EXPECT_GT(distance(between, tile), 40.0) << "no tiles between the lanes";
    if (!HasFailure()) std::filesystem::remove_all(out);  // kept to look at when something failed
}

}  // namespace
