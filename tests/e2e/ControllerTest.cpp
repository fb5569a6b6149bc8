// A whole game played on the first controller alone, through mimosa-capture's virtual pad:
// A opens the buttons, the d-pad moves the selection, A starts, A switches lanes, X strikes,
// and A on the result returns to the title. B leaves the gallery.
#include <gtest/gtest.h>

#include "e2e/GameDump.h"

namespace {

using e2e::child;
using e2e::json;

const json& player(const json& dump) {
    const json* p = child(dump["root"], "player");
    if (!p) throw std::runtime_error("no player in frame " + dump["frame"].dump());
    return *p;
}

TEST(Controller, AGameFromTitleToResultAndBackOnThePadAlone) {
    // 50 ms frames: with seed 1 and these presses the hearts are gone and the result shows by
    // frame 480; A at 500 goes back to the title.
    const auto run = e2e::runCapture("--seed 1 --frame-ms 50 --frames 502 --press 5:pad-a --press 8:pad-down "
                                     "--press 10:pad-up --press 12:pad-a --press 100:pad-a --press 160:pad-x "
                                     "--press 500:pad-a",
                                     {9, 11, 13, 99, 100, 160, 499, 501});
    ASSERT_EQ(run.status, 0) << run.output;
    auto selected = [&](int frame) {
        const json d = e2e::readDump(run, frame);
        const json* select = child(d["root"], "buttonselect");
        return select ? (*select)["selected"].get<int>() : -1;
    };
    EXPECT_EQ(selected(9), 1) << "d-pad down: the gallery button";
    EXPECT_EQ(selected(11), 0) << "d-pad up: back to play";
    EXPECT_EQ(e2e::readDump(run, 13)["scene"], "RompPlayScene");

    EXPECT_TRUE(player(e2e::readDump(run, 99))["isLine1"].get<bool>());
    EXPECT_EQ(player(e2e::readDump(run, 100))["state"], "RompPlayerStateChangeLineToBottom") << "A switches lanes";
    const json strike = e2e::readDump(run, 160);
    EXPECT_EQ(e2e::children(player(strike), "effect").size(), 2u) << "X strikes";

    const json result = e2e::readDump(run, 499);
    ASSERT_EQ(result["scene"], "RompResultScene");
    EXPECT_EQ(e2e::readDump(run, 501)["scene"], "RompTitleScene");
}

TEST(Controller, BLeavesTheGalleryAndTheHowToPlay) {
    for (const char* into : {"pad-down", "pad-up"}) {
        SCOPED_TRACE(into);
        const auto run = e2e::runCapture(std::string("--seed 1 --frame-ms 17 --frames 45 --press 10:pad-a --press 20:") +
                                             into + " --press 30:pad-a --press 40:pad-b",
                                         {35, 42});
        ASSERT_EQ(run.status, 0) << run.output;
        EXPECT_EQ(e2e::readDump(run, 35)["scene"], std::string(into) == "pad-down" ? "RompGalleryScene" : "RompSetumeiScene");
        EXPECT_EQ(e2e::readDump(run, 42)["scene"], "RompTitleScene");
    }
}

}  // namespace
