// The fatal message as a desktop user meets it: a dialog window titled "Critical Error!" under
// Xvfb with the message's text, and a line on stderr when no dialog can be shown at all.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/Image.h"
#include "support/FileBytes.h"
#include "support/Process.h"
#include "support/FatalText.h"

namespace {

bool installed(const char* tool) {
    return testing_support::runCommand(std::string("command -v ") + tool + " >/dev/null").status == 0;
}

// Twice: on the server's usual fonts (with xfonts-base, SDL's own dialog shows) and on its
// built-in fonts only, where SDL's dialog cannot start and xmessage shows instead.
TEST(FatalDialog, MissingDataShowsTheDialogUnderXvfbAndClosingItEndsTheGame) {
    for (const char* tool : {"Xvfb", "xdotool", "xwininfo", "xprop", "import", "python3"})
        if (!installed(tool)) GTEST_SKIP() << tool << " is not installed";
    const std::string script = (std::filesystem::path(__FILE__).parent_path() / "fatal_dialog.sh").string();
    struct Case {
        const char* fonts;
        bool xmessage;  // the fallback must be what shows
    } cases[] = {{"", false}, {" -fp built-ins", true}};
    for (const Case& c : cases) {
        const std::string out = testing_support::makeTempDir("dialog");
        const auto r = testing_support::runCommand("timeout -k 5 150 " +
                                                   testing_support::xvfbRun("-screen 0 1024x768x24" + std::string(c.fonts)) +
                                                   " bash " + script + " " + MIMOSA_RUSH +
                                                   " " + out);
        const std::string log = testing_support::readFile(out + "/game.log");
        ASSERT_EQ(r.status, 0) << c.fonts << "\n" << r.output << log;
        EXPECT_NE(r.output.find("dialog 0x"), std::string::npos) << r.output;
        EXPECT_NE(r.output.find("status 3"), std::string::npos) << r.output << log;
        EXPECT_NE(log.find("Critical Error!: " + testing_support::fatalLine(brindle::fatal::kDefaultSheetMissing) + "\n\ncannot load \"texture/default.png\""), std::string::npos)
            << log;
        EXPECT_NE(log.find("the data folder should be beside the program"), std::string::npos) << log;
        EXPECT_EQ(log.find("no dialog could be shown"), std::string::npos) << log;
        // A dialog program that records its command line (xmessage does) must carry the text.
        const auto command = r.output.find("command ");
        if (c.xmessage) {
            EXPECT_NE(r.output.find("\"xmessage\""), std::string::npos) << r.output;
        }
        if (command != std::string::npos) {
            EXPECT_NE(r.output.find("main:77 : ", command), std::string::npos) << r.output;
            EXPECT_NE(r.output.find("texture/default.png", command), std::string::npos) << r.output;
        }

        // Something is drawn in it: the text and the button on the background.
        std::vector<uint32_t> px;
        int w = 0, h = 0;
        std::string error;
        ASSERT_TRUE(platform::image::load(out + "/dialog.png", &px, &w, &h, &error)) << error;
        EXPECT_GE(w, 40);
        EXPECT_GE(h, 30);
        std::set<uint32_t> colours(px.begin(), px.end());
        EXPECT_GT(colours.size(), 1u) << c.fonts;
    }
}

TEST(FatalDialog, WithoutAnyDisplayStderrSaysNoDialogCouldBeShown) {
    // No X display, and no Wayland socket where SDL would look for one without WAYLAND_DISPLAY.
    const std::string empty = testing_support::makeTempDir("nodisplay");
    const auto r = testing_support::runCommand(
        "cd " + empty + " && env -u DISPLAY -u WAYLAND_DISPLAY -u MIMOSA_NO_DIALOGS -u SDL_VIDEODRIVER "
        "XDG_RUNTIME_DIR=" + empty + " SDL_AUDIODRIVER=dummy timeout -k 5 60 " + MIMOSA_RUSH + " --data " + empty);
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find("Surface Error: Create Device Error"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("dialog: no dialog could be shown"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("the message was: Surface Error: Create Device Error"), std::string::npos)
        << r.output;
}

}  // namespace
