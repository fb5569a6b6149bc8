// mimosa-capture end to end: the first frames of the game as files, and what it says about
// bad options and missing data.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include <nlohmann/json.hpp>

#include "platform/Image.h"
#include "support/FileBytes.h"
#include "support/Process.h"
#include "support/FatalText.h"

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
    // Two frames of the ring: the first counts 16 ms, the second began 17 ms after it (the
    // loop's sixtieths of a second are 17, 17 and 16 ms long): (16 + 17) / 10 ms.
    EXPECT_FLOAT_EQ(dump["deltaTime"].get<float>(), 0.0033f);
}

TEST(Capture, MalformedOptionsAreUsageErrors) {
    struct Case {
        const char* args;
        const char* says;
    } cases[] = {
        {"--frames", "missing value after --frames"},
        {"--frames zero", "--frames expects 1 to 100000, got \"zero\""},
        {"--frames 0", "--frames expects 1 to 100000"},
        {"--frames 100001", "--frames expects 1 to 100000, got \"100001\""},
        {"--frames 99999999999", "--frames expects 1 to 100000"},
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
                                 "1 to 100000", "--press takes keyboard keys", " Space ", " Z ", " Return ",
                                 " Left Shift ", " Keypad 7 ", "--press takes controller buttons", "pad-a", "pad-left"})
            EXPECT_NE(r.output.find(text), std::string::npos) << flag << ": no \"" << text << "\" in\n" << r.output;
    }
    // Every key name the help lists is one --press accepts.
    const auto help = runCommand(std::string(MIMOSA_CAPTURE) + " --help");
    const std::string keys = help.output.substr(help.output.find("--press takes keyboard keys"));
    for (const char* name : {"Space", "Left Shift", "F12", "Keypad Enter", "PageDown", ";", "pad-a", "pad-down"}) {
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
        {"--dump 2:" + dir + "/plain/x.json", "--dump 2: cannot create the folder " + dir + "/plain: Not a directory"},
    };
    std::ofstream(dir + "/plain") << "a file where a folder is asked for";
    for (const Case& c : cases) {
        const auto r = runCommand(capture("--frames 3 " + c.args));
        EXPECT_EQ(r.status, 1) << c.args << "\n" << r.output;
        EXPECT_NE(r.output.find("mimosa-capture: " + c.says), std::string::npos) << c.args << "\n" << r.output;
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1) << "no partial or temporary file is left";
}

// The loop waits until 16 ms have passed since the last frame began, and the simulated clock
// honours that wait: a shorter --frame-ms cannot make frames the real loop never has.
TEST(Capture, FramesBelowTheLoopPeriodStillMeasureASixtiethOfASecond) {
    const std::string dir = testing_support::makeTempDir("pacing");
    struct Case {
        int frameMs;
        float deltaTime;  // after ten frames, the ring holds ten of them: 17, 17 and 16 ms apart
    } cases[] = {{1, 0.0167f}, {8, 0.0167f}, {15, 0.0167f}, {16, 0.0167f}, {17, 0.017f}, {40, 0.040f}};
    for (const Case& c : cases) {
        const std::string dump = dir + "/" + std::to_string(c.frameMs) + ".json";
        const auto r = runCommand(capture("--frames 12 --frame-ms " + std::to_string(c.frameMs) + " --dump 12:" + dump));
        ASSERT_EQ(r.status, 0) << r.output;
        std::ifstream in(dump);
        const nlohmann::json state = nlohmann::json::parse(in);
        EXPECT_FLOAT_EQ(state["deltaTime"].get<float>(), c.deltaTime) << "--frame-ms " << c.frameMs;
    }
}

// A data folder like the built one, with links to its files, where a test can put a broken
// file in place of one picture.
std::string stageData(const std::string& broken, const std::function<void(const std::filesystem::path&)>& make) {
    namespace fs = std::filesystem;
    const fs::path data = testing_support::makeTempDir("data"), built = MIMOSA_DATA;
    fs::create_directory_symlink(built / "sound", data / "sound");
    for (const char* dir : {"texture", "texture/bg"}) fs::create_directory(data / dir);
    for (const char* dir : {"texture", "texture/bg"})
        for (const auto& entry : fs::directory_iterator(built / dir))
            if (!fs::exists(data / dir / entry.path().filename()))
                fs::create_symlink(entry.path(), data / dir / entry.path().filename());
    fs::remove(data / broken);
    make(data / broken);
    return data.string();
}

TEST(Capture, BrokenPicturesAreNamedWithWhatIsWrong) {
    namespace fs = std::filesystem;
    const fs::path built = std::string(MIMOSA_DATA) + "/texture";
    const std::string sheet = testing_support::readFile(built / "default.png"), title = testing_support::readFile(built / "bg/title.jpg");
    struct Case {
        const char* what;
        std::string file;
        std::function<void(const fs::path&)> make;
        int status;
        std::string says;
    } cases[] = {
        {"an empty sheet", "texture/default.png", [](const fs::path& p) { testing_support::writeFile(p, ""); }, 3,
         "texture: cannot load \"texture/default.png\": empty file"},
        {"a folder for the sheet", "texture/default.png", [](const fs::path& p) { fs::create_directory(p); }, 3,
         "texture: cannot load \"texture/default.png\": is a folder"},
        {"a link to itself", "texture/default.png", [](const fs::path& p) { fs::create_symlink(p.filename(), p); }, 3,
         "texture: cannot load \"texture/default.png\": Too many levels of symbolic links"},
        {"half a sheet", "texture/default.png", [&](const fs::path& p) { testing_support::writeFile(p, sheet.substr(0, sheet.size() / 2)); },
         3, "texture: cannot load \"texture/default.png\": the picture is incomplete: the file ends early ("},
        {"half a background", "texture/bg/title.jpg",
         [&](const fs::path& p) { testing_support::writeFile(p, title.substr(0, title.size() / 2)); }, 0,
         "texture: \"texture/bg/title.jpg\": the picture is incomplete: the file ends early; the game goes on "
         "with what was read"},
    };
    for (const Case& c : cases) {
        const std::string data = stageData(c.file, c.make);
        const auto r = runCommand(std::string(MIMOSA_CAPTURE) + " --data " + data + " --frames 4");
        EXPECT_EQ(r.status, c.status) << c.what << "\n" << r.output;
        const auto at = r.output.find(c.says);
        EXPECT_NE(at, std::string::npos) << c.what << "\n" << r.output;
        EXPECT_EQ(r.output.find(c.says, at + 1), std::string::npos) << c.what << ": said once\n" << r.output;
    }
}

// A data folder without its default sheet is damaged: the game stops with the fatal error.
TEST(Capture, MissingDefaultSheetIsFatal) {
    const std::string data = testing_support::makeTempDir("nosheet");
    std::filesystem::create_directories(data + "/texture");
    const auto r = runCommand(std::string(MIMOSA_CAPTURE) + " --frames 2 --data " + data);
    EXPECT_EQ(r.status, 3);
    EXPECT_NE(r.output.find("texture/default.png"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find(testing_support::fatalLine(brindle::fatal::kDefaultSheetMissing)), std::string::npos) << r.output;
}

// A folder that is no data folder at all is a bad --data: status 2, as --help says.
TEST(Capture, AnEmptyDataFolderIsABadCommandLine) {
    const std::string empty = testing_support::makeTempDir("nodata");
    const auto r = runCommand(std::string(MIMOSA_CAPTURE) + " --frames 2 --data " + empty);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.output.find("--data " + empty + " is not a data folder"), std::string::npos) << r.output;
}

TEST(Capture, MissingDataFolderIsNamed) {
    const auto r = runCommand(std::string(MIMOSA_CAPTURE) + " --data /no/such/folder");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.output.find("/no/such/folder"), std::string::npos) << r.output;
}

}  // namespace
