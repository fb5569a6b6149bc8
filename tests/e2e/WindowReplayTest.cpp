// A play recorded in a real X11 window under Xvfb (xdotool keys: into the gallery, 30 quick
// Rights, Escape, the window closed) plays back headless to the very same final dump, and
// every Right was acted on: the gallery's choice before the Escape is the 30th picture.
// window_replay.sh drives the game; skipped when Xvfb, xdotool, xwininfo, ImageMagick or
// python3 are not installed.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "app/Replay.h"
#include "support/FileBytes.h"
#include "support/Process.h"
#include "support/Support.h"

namespace {

bool installed(const char* tool) {
    return testing_support::runCommand(std::string("command -v ") + tool + " >/dev/null").status == 0;
}

constexpr int kRights = 30;

TEST(WindowReplay, ARealWindowsPlayReplaysHeadlessToTheSameDumpAndNoPressIsLost) {
    for (const char* tool : {"Xvfb", "xdotool", "xwininfo", "import", "python3"})
        if (!installed(tool)) GTEST_SKIP() << tool << " is not installed";
    const std::string out = testing_support::makeTempDir("window-replay");
    const std::string script = (std::filesystem::path(__FILE__).parent_path() / "window_replay.sh").string();
    // Each of the script's waits has its own deadline; this one only ends a hang.
    const auto r = testing_support::runCommand("timeout -k 5 420 " + testing_support::xvfbRun("-screen 0 1024x768x24") + " bash " +
                                               script + " " + MIMOSA_RUSH + " " + MIMOSA_DATA + " " + out + " " +
                                               std::to_string(kRights));
    ASSERT_NE(r.output.find("status 0"), std::string::npos) << r.output;

    brindle::Replay replay;
    std::string error;
    ASSERT_TRUE(brindle::parseReplay(testing_support::readFile(out + "/replay.txt"), &replay, &error)) << error;
    // The frame that read Escape, and the Rights read before it.
    int escape = 0, rights = 0;
    for (size_t f = 0; f < replay.frames.size() && !escape; ++f)
        for (const brindle::ReplayEvent& e : replay.frames[f].events) {
            if (e.device != platform::input::Device::Keyboard || !(e.event.data & platform::input::kDownBit)) continue;
            if (e.event.offset == brindle::DIK_ESCAPE) escape = static_cast<int>(f) + 1;
            if (e.event.offset == brindle::DIK_RIGHT && !escape) ++rights;
        }
    ASSERT_GT(escape, 1);
    EXPECT_EQ(rights, kRights) << "every Right reached the game before the Escape";

    const int last = static_cast<int>(replay.frames.size());
    const auto played = testing_support::runCommand(std::string(MIMOSA_CAPTURE) + " --data " + MIMOSA_DATA +
                                                    " --replay " + out + "/replay.txt --dump " +
                                                    std::to_string(escape - 1) + ":" + out + "/gallery.json --dump " +
                                                    std::to_string(last) + ":" + out + "/replayed.json");
    ASSERT_EQ(played.status, 0) << played.output;
    const std::string recorded = testing_support::readFile(out + "/recorded.json");
    ASSERT_FALSE(recorded.empty());
    EXPECT_EQ(testing_support::readFile(out + "/replayed.json"), recorded) << "the replay's last frame is the play's";
    const auto gallery = nlohmann::json::parse(testing_support::readFile(out + "/gallery.json"));
    ASSERT_EQ(gallery["scene"], "RompGalleryScene");
    EXPECT_EQ(gallery["root"]["selected"], kRights) << "each Right moved the choice on by one";
    const auto title = nlohmann::json::parse(recorded);
    EXPECT_EQ(title["scene"], "RompTitleScene");
}

}  // namespace
