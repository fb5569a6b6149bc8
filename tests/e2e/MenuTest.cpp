// The title's menu, the gallery and the how-to-play scene through mimosa-capture: each button
// reached with Down and Space, Escape back to the title, and the gallery paged through all 73
// pictures. 17 ms frames, so that every frame runs the scenes' updates and no press is lost.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "e2e/GameDump.h"
#include "game/Assets.h"
#include "game/RompCharacters.h"
#include "game/RompGalleryScene.h"

namespace {

using e2e::child;
using e2e::json;

const std::string kSteady = "--seed 2 --frame-ms 17";

std::string presses(const std::string& key, int first, int count, int every = 2) {
    std::string out;
    for (int i = 0; i < count; ++i) out += " --press " + std::to_string(first + i * every) + ":" + key;
    return out;
}

TEST(Menu, EachButtonIsReachedWithDownAndSpaceAndEscapeLeadsBack) {
    struct Case {
        int downs;
        const char* scene;
        float selectorY;
        bool leavesWithEscape;
    } cases[] = {
        {0, "RompPlayScene", 0.0f, false},
        {1, "RompGalleryScene", -100.0f, true},
        {2, "RompSetumeiScene", -200.0f, true},
        {3, "RompPlayScene", 0.0f, false},  // Down wraps round to the first button
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene + std::string(" after ") + std::to_string(c.downs) + " Down");
        const auto run = e2e::runCapture(kSteady + " --frames 50 --press 10:space" + presses("down", 20, c.downs) +
                                             " --press 30:space --press 40:escape",
                                         {29, 31, 42});
        ASSERT_EQ(run.status, 0) << run.output;
        const json title = e2e::readDump(run, 29);
        ASSERT_EQ(title["scene"], "RompTitleScene");
        for (const char* name : {"titlebutton", "playbutton", "setumeibutton"}) {
            const json* button = child(title["root"], name);
            ASSERT_TRUE(button) << name;
            EXPECT_TRUE((*button)["visible"].get<bool>()) << name << ": all three buttons are shown";
        }
        const json* select = child(title["root"], "buttonselect");
        ASSERT_TRUE(select);
        EXPECT_EQ((*select)["selected"], c.downs % 3);
        EXPECT_NEAR((*select)["position"][1].get<float>(), c.selectorY, 1e-3f) << "the cursor stands by its button";

        EXPECT_EQ(e2e::readDump(run, 31)["scene"], c.scene);
        EXPECT_EQ(e2e::readDump(run, 42)["scene"], c.leavesWithEscape ? "RompTitleScene" : c.scene);
    }
}

TEST(Menu, UpWrapsToTheLastButton) {
    const auto run = e2e::runCapture(kSteady + " --frames 30 --press 10:space --press 20:up", {25});
    ASSERT_EQ(run.status, 0) << run.output;
    const json d = e2e::readDump(run, 25);
    const json* select = child(d["root"], "buttonselect");
    ASSERT_TRUE(select);
    EXPECT_EQ((*select)["selected"], 2);
}

TEST(Menu, HowToPlayShowsItsSixAnimatedPanels) {
    // Entered at frame 31; within the next 1.3 s every demonstration changes at least once.
    const auto run = e2e::runCapture(kSteady + " --frames 110 --press 10:space --press 20:up --press 30:space", {40, 85, 110});
    ASSERT_EQ(run.status, 0) << run.output;
    const json a = e2e::readDump(run, 40), b = e2e::readDump(run, 85), c = e2e::readDump(run, 110);
    ASSERT_EQ(a["scene"], "RompSetumeiScene");
    for (const char* name : {"lanes", "strike", "catch", "enemy", "angry", "hearts"}) {
        const json* panel = child(a["root"], name);
        ASSERT_TRUE(panel) << name;
        const json* demo = child(*panel, "demo");
        ASSERT_TRUE(demo) << name;
        EXPECT_FALSE((*demo)["children"].empty()) << name;
        // Something in every demonstration moves or changes between the three frames.
        const json* second = child(*child(b["root"], name), "demo");
        const json* third = child(*child(c["root"], name), "demo");
        EXPECT_TRUE(*demo != *second || *second != *third) << name << " stands still";
    }
    // Both key sets are named: the keyboard's and the controller's.
    const std::string text = a.dump();
    for (const char* key : {"Space / A ボタン", "Z / X ボタン", "Esc / B ボタン"})
        EXPECT_NE(text.find(key), std::string::npos) << key;
}

// Into the gallery, Right through every picture and round to the first, then Down through
// every page and round again.
TEST(Gallery, RightVisitsAllSeventyThreeAndDownPagesThroughThem) {
    const int count = static_cast<int>(romp::cast().size());
    const int pages = static_cast<int>(romp::galleryPages().size());
    ASSERT_EQ(count, 73);
    const int rightFrom = 40, downFrom = rightFrom + 2 * count + 10;
    std::vector<int> dumps;
    for (int i = 0; i < count; ++i) dumps.push_back(rightFrom + 2 * i + 1);
    for (int p = 0; p < pages; ++p) dumps.push_back(downFrom + 2 * p + 1);
    const auto run = e2e::runCapture(kSteady + " --frames " + std::to_string(downFrom + 2 * pages + 2) +
                                         " --press 10:space --press 20:down --press 30:space" + presses("right", rightFrom, count) +
                                         presses("down", downFrom, pages),
                                     dumps);
    ASSERT_EQ(run.status, 0) << run.output;

    std::set<int> shown;
    for (int i = 0; i < count; ++i) {
        const json d = e2e::readDump(run, rightFrom + 2 * i + 1);
        ASSERT_EQ(d["scene"], "RompGalleryScene");
        const int index = (i + 1) % count;
        EXPECT_EQ(d["root"]["selected"], index);
        const int number = d["root"]["number"];
        EXPECT_EQ(number, romp::cast()[index].number);
        shown.insert(number);
        // The caption names the chosen picture: its number and its name.
        const json* caption = child(d["root"], "caption");
        ASSERT_TRUE(caption);
        EXPECT_EQ((*caption)["text"], "No." + std::to_string(number) + "　" + romp::cast()[index].name);
    }
    EXPECT_EQ(shown.size(), 73u);
    EXPECT_TRUE(shown.count(romp::assets::kPlayer));

    std::set<std::string> pictures;
    for (int p = 0; p < pages; ++p) {
        const json d = e2e::readDump(run, downFrom + 2 * p + 1);
        const int page = (p + 1) % pages;
        EXPECT_EQ(d["root"]["page"], page);
        const json* header = child(d["root"], "header");
        ASSERT_TRUE(header);
        const std::string text = (*header)["text"];
        EXPECT_NE(text.find(std::to_string(page + 1) + " / " + std::to_string(pages)), std::string::npos) << text;
        const json* cards = child(d["root"], "page");
        ASSERT_TRUE(cards);
        EXPECT_EQ((*cards)["children"].size(), static_cast<size_t>(romp::galleryPages()[page].count));
        for (const json& card : (*cards)["children"]) {
            const json* figure = child(card, "figure");
            ASSERT_TRUE(figure);
            pictures.insert((*figure)["texture"]);
            // Every picture moves by the engine's own actions: a sway, and a hop for the chosen.
            EXPECT_NE((*figure)["actions"].dump().find("RepeatForever"), std::string::npos) << (*figure)["texture"];
        }
    }
    EXPECT_EQ(pictures.size(), 73u) << "every picture on some page";
}

}  // namespace
