// The game as a player meets it, through mimosa-capture: the title's nodes, the two Space
// presses into a game, the player's lanes and strike.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "e2e/GameDump.h"
#include "game/Assets.h"

namespace {

using e2e::child;
using e2e::json;

int characterNumber(const json& node) {
    const std::string texture = node["texture"];
    const std::string folder = romp::assets::kCharacterFolder;
    EXPECT_EQ(texture.rfind(folder, 0), 0u) << texture;
    return std::stoi(texture.substr(folder.size()));
}

TEST(GameFlow, TitleShowsItsNodesByNameAndZ) {
    const auto run = e2e::runCapture("--seed 3 --frames 5", {5});
    ASSERT_EQ(run.status, 0) << run.output;
    const json d = e2e::readDump(run, 5);
    ASSERT_EQ(d["scene"], "RompTitleScene");
    const json& root = d["root"];
    ASSERT_EQ(root["children"].size(), 4u);

    const json* bg = child(root, "bg");
    ASSERT_TRUE(bg);
    EXPECT_EQ((*bg)["class"], "RompTitleBGI");
    EXPECT_EQ((*bg)["z"], -1);
    EXPECT_EQ((*bg)["size"], json::array({800.0, 600.0}));
    EXPECT_EQ((*bg)["texture"], romp::assets::kTitleBackground);

    const json* label = child(root, "label");
    ASSERT_TRUE(label);
    EXPECT_EQ((*label)["class"], "RompTitleLabelLayer");
    EXPECT_EQ((*label)["z"], 5);
    const json* title = child(*label, "title");
    ASSERT_TRUE(title);
    EXPECT_EQ((*title)["class"], "Label");
    EXPECT_EQ((*title)["text"], "ミモザ・ラッシュ！");
    EXPECT_EQ((*title)["color"], "0xFFFFC0CB");
    const float s = (*title)["scale"][0];
    EXPECT_GE(s, 0.45f);
    EXPECT_LE(s, 0.55f);

    const json* sprites = child(root, "sprite");
    ASSERT_TRUE(sprites);
    EXPECT_EQ((*sprites)["class"], "RompTitleSpriteLayer");
    EXPECT_EQ((*sprites)["z"], 3);
    const json& girls = (*sprites)["children"];
    ASSERT_EQ(girls.size(), 3u);
    struct Expected {
        float x, y;
        int z;
        const char* name;
        const char* digit;
    } expected[] = {{-230, -200, 0, "defaultTag", "1"}, {230, 200, 0, "defaultTag", "4"}, {0, 0, 1, "5", "5"}};
    std::set<std::string> seen;
    for (const json& girl : girls) {
        for (const Expected& e : expected) {
            if (girl["position"] != json::array({e.x, e.y})) continue;
            seen.insert(e.digit);
            EXPECT_EQ(girl["z"], e.z) << e.digit;
            EXPECT_EQ(girl["name"], e.name) << e.digit;
            ASSERT_EQ(girl["children"].size(), 1u);
            EXPECT_EQ(girl["children"][0]["text"], e.digit);
            const int number = characterNumber(girl);
            EXPECT_GE(number, romp::assets::kFirstGirl);
            EXPECT_LE(number, romp::assets::kLastGirl);
            if (e.z == 0) {
                const float f = romp::assets::sheetScaleFactor(number);
                EXPECT_EQ(girl["scale"], json::array({f, f})) << e.digit;
            }
        }
    }
    EXPECT_EQ(seen.size(), 3u) << "the girls stand at (-230, -200), (230, 200) and (0, 0)";

    const json* ps = child(root, "ps");
    ASSERT_TRUE(ps);
    EXPECT_EQ((*ps)["class"], "RompPressSpace");
    EXPECT_EQ((*ps)["z"], 10);
    EXPECT_EQ((*ps)["position"], json::array({0.0, -150.0}));
    EXPECT_NEAR((*ps)["size"][0].get<float>(), 490.0f, 1e-3f);
    EXPECT_NEAR((*ps)["size"][1].get<float>(), 105.0f, 1e-3f);
    EXPECT_EQ((*ps)["color"], "0x80FFFFFF");
    ASSERT_EQ((*ps)["children"].size(), 1u);
    EXPECT_EQ((*ps)["children"][0]["text"], "PRESS SPACE !!");
    EXPECT_EQ((*ps)["children"][0]["color"], "0xFF4B0082");
}

TEST(GameFlow, OneSpaceShowsTheButtonsASecondStartsTheGame) {
    const auto run = e2e::runCapture("--seed 1 --frames 21 --press 10:space --press 20:space", {9, 10, 11, 19, 20, 21});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(child(e2e::readDump(run, 9)["root"], "ps"));

    // The panel leaves in the frame of the press; the three buttons, all shown, and the selector come.
    for (int frame : {10, 11, 19}) {
        const json d = e2e::readDump(run, frame);
        EXPECT_EQ(d["scene"], "RompTitleScene") << frame;
        EXPECT_TRUE(d["pendingScene"].is_null()) << frame;
        const json& root = d["root"];
        EXPECT_FALSE(child(root, "ps")) << frame;
        struct Button {
            const char* name;
            const char* cls;
            float y;
            bool visible;
            const char* text;
            const char* color;  // the chosen one lit mimosa yellow, the others half-black
        } buttons[] = {{"titlebutton", "RompTitlePlayButton", 0, true, "女の子を捕える", "0xEBFFD84A"},
                       {"playbutton", "RompTitleGalleryButton", -100, true, "ぎゃらりー", "0x80000000"},
                       {"setumeibutton", "RompTitleSetumeiButton", -200, true, "げいむの説明", "0x80000000"}};
        for (const Button& b : buttons) {
            const json* node = child(root, b.name);
            ASSERT_TRUE(node) << b.name << " at " << frame;
            EXPECT_EQ((*node)["class"], b.cls);
            EXPECT_EQ((*node)["z"], 11);
            EXPECT_EQ((*node)["position"], json::array({0.0, b.y}));
            EXPECT_EQ((*node)["visible"], b.visible) << b.name;
            EXPECT_EQ((*node)["color"], b.color) << b.name;
            EXPECT_EQ((*node)["children"][0]["text"], b.text);
        }
        const json* select = child(root, "buttonselect");
        ASSERT_TRUE(select);
        EXPECT_EQ((*select)["class"], "RompTitleButtonSelect");
        EXPECT_EQ((*select)["z"], 12);
        EXPECT_EQ((*select)["position"], json::array({0.0, 0.0}));
        const json* cursor = child(*select, "sprite");
        ASSERT_TRUE(cursor);
        const float cx = (*cursor)["position"][0];
        EXPECT_GE(cx, -225.0f);
        EXPECT_LE(cx, -195.0f);
    }
    EXPECT_EQ(e2e::readDump(run, 20)["pendingScene"], "RompPlayScene");
    const json play = e2e::readDump(run, 21);
    EXPECT_EQ(play["scene"], "RompPlayScene");
    EXPECT_TRUE(child(play["root"], "player"));
}

TEST(GameFlow, PlayerFallsOntoTheUpperLaneAndSpaceSwitchesLanes) {
    // Into the game at frame 21; first character only after 3 s (frame ~210).
    const auto run = e2e::runCapture("--seed 1 --frames 200 --press 10:space --press 20:space --press 90:space "
                                     "--press 150:space",
                                     {21, 89, 90, 149, 150, 200});
    ASSERT_EQ(run.status, 0) << run.output;
    const json first = e2e::readDump(run, 21);
    const json* player = child(first["root"], "player");
    ASSERT_TRUE(player);
    EXPECT_EQ((*player)["class"], "RompPlayer");
    EXPECT_EQ((*player)["z"], 5);
    EXPECT_TRUE((*player)["flippedX"].get<bool>());
    EXPECT_EQ((*player)["texture"], romp::assets::characterTexture(romp::assets::kPlayer));

    struct Expected {
        int frame;
        const char* state;
        bool isLine1;
        float bottom;  // NAN: in the air
    } expected[] = {
        {89, "RompPlayerStateWait", true, -28.4f},
        {90, "RompPlayerStateChangeLineToBottom", true, NAN},
        {149, "RompPlayerStateWait2", false, -258.4f},
        {150, "RompPlayerStateChangeLineToTop", false, NAN},
        {200, "RompPlayerStateWait", true, -28.4f},
    };
    for (const Expected& e : expected) {
        const json d = e2e::readDump(run, e.frame);
        const json* p = child(d["root"], "player");
        ASSERT_TRUE(p) << e.frame;
        EXPECT_EQ((*p)["state"], e.state) << e.frame;
        EXPECT_EQ((*p)["isLine1"], e.isLine1) << e.frame;
        EXPECT_EQ((*p)["damageState"], "RompPlayerDamageStateNone") << e.frame;
        EXPECT_FLOAT_EQ((*p)["position"][0].get<float>(), -260.0f);
        if (!std::isnan(e.bottom)) {
            EXPECT_NEAR(e2e::bottomEdge(*p), e.bottom, 1e-3f) << e.frame;
        }
    }
}

TEST(GameFlow, ZStrikesWithTwoEffectsForAFifthOfASecond) {
    const auto run = e2e::runCapture("--seed 1 --frames 100 --press 10:space --press 20:space --press 80:z",
                                     {79, 80, 85, 93, 100});
    ASSERT_EQ(run.status, 0) << run.output;
    auto effects = [&](int frame) {
        const json d = e2e::readDump(run, frame);
        const json* p = child(d["root"], "player");
        EXPECT_TRUE(p);
        return std::make_pair(std::string((*p)["state"]), e2e::children(*p, "effect").size());
    };
    EXPECT_EQ(effects(79), std::make_pair(std::string("RompPlayerStateWait"), size_t{0}));
    const json d80 = e2e::readDump(run, 80);
    const json* p = child(d80["root"], "player");
    ASSERT_TRUE(p);
    EXPECT_EQ((*p)["state"], "RompPlayerStateCatchGirl");
    const auto fx = e2e::children(*p, "effect");
    ASSERT_EQ(fx.size(), 2u);
    for (const json* e : fx) {
        EXPECT_EQ((*e)["size"], json::array({240.0, 240.0}));
        EXPECT_EQ((*e)["position"], json::array({200.0, 0.0}));
    }
    EXPECT_NE((*fx[0])["flippedX"], (*fx[1])["flippedX"]);
    EXPECT_NE((*fx[0])["texture"], (*fx[1])["texture"]);
    EXPECT_EQ(effects(85).second, 2u);
    // 5 frames of 0.04 s, then the effects remove themselves; the pose ends after 0.2 s.
    EXPECT_EQ(effects(93).second, 0u);
    EXPECT_EQ(effects(100), std::make_pair(std::string("RompPlayerStateWait"), size_t{0}));
}

}  // namespace

TEST(GameFlow, AHopMovesInEveryFrameWhateverTheFrameTimeBelowItsPace) {
    // The player moves in its own update, 60 a second; frames shorter than that used to pass
    // now and then without one, and the hop stood still for a frame. The loop keeps the pace.
    for (const char* frameMs : {"16", "8", "1"}) {
        std::vector<int> frames;
        for (int f = 90; f <= 130; ++f) frames.push_back(f);
        const auto run = e2e::runCapture(std::string("--seed 1 --frames 130 --frame-ms ") + frameMs +
                                             " --press 10:space --press 20:space --press 90:space",
                                         frames);
        ASSERT_EQ(run.status, 0) << run.output;
        int hopFrames = 0;
        float previous = NAN;
        for (int f : frames) {
            const json d = e2e::readDump(run, f);
            const json* p = child(d["root"], "player");
            ASSERT_TRUE(p) << f;
            const float y = (*p)["position"][1].get<float>();
            if ((*p)["state"] == "RompPlayerStateChangeLineToBottom") {
                ++hopFrames;
                if (!std::isnan(previous)) {
                    EXPECT_NE(y, previous) << "--frame-ms " << frameMs << ", frame " << f;
                }
            }
            previous = y;
        }
        EXPECT_GT(hopFrames, 5) << "--frame-ms " << frameMs;
    }
}
