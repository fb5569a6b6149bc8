// mimosa-capture end to end: the first frames of the game as files, and what it says about
// bad options and missing data.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/Image.h"
#include "support/Process.h"

namespace {

using testing_support::runCommand;

std::string capture(const std::string& arguments) {
    return std::string(MIMOSA_CAPTURE) + " --data " + MIMOSA_DATA + " " + arguments;
}

TEST(Capture, FirstFramesGiveTheTitlePictureAndItsScene) {
    const std::string dir = testing_support::makeTempDir("capture");
    const auto r = runCommand(capture("--frames 3 --shot 2:" + dir + "/f.png --dump 2:" + dir + "/f.json"));
    ASSERT_EQ(r.status, 0) << r.output;

    std::vector<uint32_t> px;
    int w = 0, h = 0;
    std::string error;
    ASSERT_TRUE(platform::image::load(dir + "/f.png", &px, &w, &h, &error)) << error;
    EXPECT_EQ(w, 800);
    EXPECT_EQ(h, 600);
    // The title's background covers the window from the first frame: hardly a black pixel.
    size_t black = 0;
    for (uint32_t p : px) black += (p & 0xFFFFFF) == 0;
    EXPECT_LT(black, px.size() / 100);

    std::ifstream in(dir + "/f.json");
    const nlohmann::json dump = nlohmann::json::parse(in);
    EXPECT_EQ(dump["frame"], 2);
    EXPECT_EQ(dump["scene"], "RompTitleScene");
    EXPECT_TRUE(dump["pendingScene"].is_null());
    EXPECT_EQ(dump["root"]["class"], "RompTitleScene");
    EXPECT_EQ(dump["root"]["position"], nlohmann::json::array({400.0, 300.0}));
    EXPECT_EQ(dump["root"]["texture"], "default");
    EXPECT_GT(dump["registry"].get<int>(), 0);
    // Two frames of the ring: (16 + 16) / 10 ms.
    EXPECT_FLOAT_EQ(dump["deltaTime"].get<float>(), 0.0032f);
}

TEST(Capture, MalformedOptionsAreUsageErrors) {
    struct Case {
        const char* args;
        const char* says;
    } cases[] = {
        {"--frames", "missing value after --frames"},
        {"--frames zero", "--frames expects 1 to 1000000, got \"zero\""},
        {"--frames 0", "--frames expects 1 to 1000000"},
        {"--frames 1000001", "--frames expects 1 to 1000000, got \"1000001\""},
        {"--frames 99999999999", "--frames expects 1 to 1000000"},
        {"--frames 5 extra", "unexpected argument \"extra\""},
        {"extra --frames 5", "unexpected argument \"extra\""},
        {"--shot 2", "--shot expects FRAME:VALUE"},
        {"--shot x:f.png", "--shot expects FRAME:VALUE"},
        {"--dump 0:f.json", "--dump expects FRAME:VALUE"},
        {"--frame-ms -5", "--frame-ms expects 1 to 1000"},
        {"--bogus 1", "unknown option --bogus"},
        {"--bogus", "unknown option --bogus"},
        {"--frames 5 --help-me", "unknown option --help-me"},
        {"--seed 1x", "--seed expects 0 to 4294967295"},
    };
    for (const Case& c : cases) {
        const auto r = runCommand(std::string(MIMOSA_CAPTURE) + " " + c.args);
        EXPECT_EQ(r.status, 2) << c.args << "\n" << r.output;
        EXPECT_NE(r.output.find(std::string("mimosa-capture: ") + c.says), std::string::npos) << c.args << "\n" << r.output;
        EXPECT_NE(r.output.find("usage: mimosa-capture"), std::string::npos) << c.args;
    }
}

TEST(Capture, HelpListsEveryOptionAndTheKeyNames) {
    for (const char* flag : {"--help", "-h", "--frames 5 --help"}) {
        const auto r = runCommand(std::string(MIMOSA_CAPTURE) + " " + flag + " 2>/dev/null");
        EXPECT_EQ(r.status, 0) << flag;
        for (const char* text : {"usage: mimosa-capture", "--frames N", "--frame-ms MS", "--seed S", "--data DIR",
                                 "--press F:KEY", "--shot F:FILE.png", "--dump F:FILE.json", "-h, --help",
                                 "1 to 1000000", "--press takes keyboard keys", " Space ", " Z ", " Return ",
                                 " Left Shift ", " Keypad 7 "})
            EXPECT_NE(r.output.find(text), std::string::npos) << flag << ": no \"" << text << "\" in\n" << r.output;
    }
    // Every key name the help lists is one --press accepts.
    const auto help = runCommand(std::string(MIMOSA_CAPTURE) + " --help");
    const std::string keys = help.output.substr(help.output.find("--press takes keyboard keys"));
    for (const char* name : {"Space", "Left Shift", "F12", "Keypad Enter", "PageDown", ";"}) {
        ASSERT_NE(keys.find(name), std::string::npos) << name;
        const auto r = runCommand(capture("--frames 2 --press \"1:" + std::string(name) + "\""));
        EXPECT_EQ(r.status, 0) << name << "\n" << r.output;
    }
}

// A request for a frame the run never reaches is refused before the run, instead of being
// dropped without a word.
TEST(Capture, RequestsAfterTheLastFrameAreRefused) {
    const std::string dir = testing_support::makeTempDir("beyond");
    struct Case {
        std::string args, says;
    } cases[] = {
        {"--frames 5 --shot 9:" + dir + "/x.png", "--shot 9:" + dir + "/x.png is after the last frame (--frames 5)"},
        {"--frames 5 --dump 6:" + dir + "/x.json", "--dump 6:" + dir + "/x.json is after the last frame (--frames 5)"},
        {"--frames 5 --press 6:space", "--press 6:space is after the last frame (--frames 5)"},
        {"--press 601:z", "--press 601:z is after the last frame (--frames 600)"},
        {"--shot 7:" + dir + "/x.png --frames 6", "--shot 7:" + dir + "/x.png is after the last frame (--frames 6)"},
    };
    for (const Case& c : cases) {
        const auto r = runCommand(capture(c.args));
        EXPECT_EQ(r.status, 2) << c.args << "\n" << r.output;
        EXPECT_NE(r.output.find("mimosa-capture: " + c.says), std::string::npos) << c.args << "\n" << r.output;
        EXPECT_EQ(r.output.find("audio:"), std::string::npos) << "the run did not start: " << r.output;
    }
    EXPECT_TRUE(std::filesystem::is_empty(dir));
    // The last frame itself is within the run.
    const auto r = runCommand(capture("--frames 3 --press 3:space --shot 3:" + dir + "/last.png"));
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(std::filesystem::exists(dir + "/last.png"));
}

TEST(Capture, FailedWritesNameTheFileAndTheReasonAndExitOne) {
    const std::string dir = testing_support::makeTempDir("unwritable");
    struct Case {
        std::string args, says;
    } cases[] = {
        {"--shot 3:/dev/full", "--shot 3: cannot write /dev/full: No space left on device"},
        {"--dump 3:/dev/full", "--dump 3: cannot write /dev/full: No space left on device"},
        {"--shot 2:" + dir, "--shot 2: cannot write " + dir + ": is a folder"},
        {"--dump 2:" + dir + "/none/x.json", "--dump 2: cannot write " + dir + "/none/x.json: No such file or directory"},
    };
    for (const Case& c : cases) {
        const auto r = runCommand(capture("--frames 3 " + c.args));
        EXPECT_EQ(r.status, 1) << c.args << "\n" << r.output;
        EXPECT_NE(r.output.find("mimosa-capture: " + c.says), std::string::npos) << c.args << "\n" << r.output;
    }
    EXPECT_TRUE(std::filesystem::is_empty(dir)) << "no partial or temporary file is left";
}

// The loop waits until 16 ms have passed since the last frame began, and the simulated clock
// honours that wait: a shorter --frame-ms cannot make frames the real loop never has.
TEST(Capture, FramesBelowTheLoopPeriodStillMeasureSixteenMilliseconds) {
    const std::string dir = testing_support::makeTempDir("pacing");
    struct Case {
        int frameMs;
        float deltaTime;  // after ten frames, the ring holds ten of them
    } cases[] = {{1, 0.016f}, {8, 0.016f}, {15, 0.016f}, {16, 0.016f}, {17, 0.017f}, {40, 0.040f}};
    for (const Case& c : cases) {
        const std::string dump = dir + "/" + std::to_string(c.frameMs) + ".json";
        const auto r = runCommand(capture("--frames 12 --frame-ms " + std::to_string(c.frameMs) + " --dump 12:" + dump));
        ASSERT_EQ(r.status, 0) << r.output;
        std::ifstream in(dump);
        const nlohmann::json state = nlohmann::json::parse(in);
        EXPECT_FLOAT_EQ(state["deltaTime"].get<float>(), c.deltaTime) << "--frame-ms " << c.frameMs;
    }
}

TEST(Capture, MissingDefaultSheetIsFatal) {
    const std::string empty = testing_support::makeTempDir("nodata");
    const auto r = runCommand(std::string(MIMOSA_CAPTURE) + " --frames 2 --data " + empty);
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.output.find("texture/default.png"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("main:77 : エラー"), std::string::npos) << r.output;
}

TEST(Capture, MissingDataFolderIsNamed) {
    const auto r = runCommand(std::string(MIMOSA_CAPTURE) + " --data /no/such/folder");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.output.find("/no/such/folder"), std::string::npos) << r.output;
}

}  // namespace
