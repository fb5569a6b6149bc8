// The mouse line in a real X11 window under Xvfb: from the first frame it reads the system
// cursor less the window's position, and it follows the cursor outside the window on either
// side without stopping at the edge. Skipped when Xvfb, xdotool or python3 are not installed.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/Process.h"

namespace {

bool installed(const char* tool) {
    return testing_support::runCommand(std::string("command -v ") + tool + " >/dev/null").status == 0;
}

std::string mouseLine(int x, int y) { return "mouse(" + std::to_string(x) + ", " + std::to_string(y) + ")"; }

TEST(WindowMouse, LineFollowsTheSystemCursorFromTheFirstFrameAndPastTheWindowEdges) {
    for (const char* tool : {"Xvfb", "xdotool", "python3"})
        if (!installed(tool)) GTEST_SKIP() << tool << " is not installed";
    const std::string out = testing_support::makeTempDir("window-mouse");
    const std::string script = (std::filesystem::path(__FILE__).parent_path() / "window_mouse.sh").string();
    // A screen large enough for the cursor to stand 200 px right of the centred window; no
    // reset between clients, which would put the cursor back in the middle.
    const auto r = testing_support::runCommand("timeout -k 5 180 " + testing_support::xvfbRun("-screen 0 1400x1000x24 -noreset") + " bash " +
                                               script + " " + MIMOSA_WINDOW_PROBE + " " + MIMOSA_DATA + " " + out);
    std::istringstream lines(r.output);
    std::string line, start;
    int x = -1, y = -1, w = 0, h = 0, cursorX = 0, cursorY = 0, status = -1;
    struct Move {
        int dx, dy;
        std::string seen;
    };
    std::vector<Move> moves;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string key;
        words >> key;
        if (key == "geometry") words >> x >> y >> w >> h;
        if (key == "cursor") words >> cursorX >> cursorY;
        if (key == "start") std::getline(words >> std::ws, start);
        if (key == "moved") {
            Move m;
            words >> m.dx >> m.dy;
            std::getline(words >> std::ws, m.seen);
            moves.push_back(m);
        }
        if (key == "status") words >> status;
    }
    ASSERT_EQ(r.status, 0) << r.output;
    ASSERT_EQ(w, 800) << r.output;
    ASSERT_EQ(h, 600) << r.output;
    // The cursor stood above and left of where the window opened: the very first frame shows
    // it there, not the centre (400, 300).
    EXPECT_EQ(start, "frame 1 " + mouseLine(cursorX - x, cursorY - y)) << r.output;
    ASSERT_EQ(moves.size(), 3u) << r.output;
    EXPECT_EQ(moves[0].dx, w + 200) << "the first move goes 200 px right of the window";
    EXPECT_LT(moves[1].dx, 0) << "the second goes above and left of it";
    EXPECT_LT(moves[1].dy, 0);
    for (const Move& m : moves) EXPECT_NE(m.seen.find(mouseLine(m.dx, m.dy)), std::string::npos) << r.output;
    EXPECT_EQ(status, 0) << r.output;
}

}  // namespace
