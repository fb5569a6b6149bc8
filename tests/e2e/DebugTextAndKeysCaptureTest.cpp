// mimosa-capture end to end: the frame's debug texts in a dump and on screen, and --press
// reaching the keyboard state of exactly its frame.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Image.h"

namespace fs = std::filesystem;

namespace {

class DebugTextAndKeysCapture : public ::testing::Test {
protected:
    DebugTextAndKeysCapture() {
        dir_ = fs::temp_directory_path() /
               ("mimosa-capture-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    ~DebugTextAndKeysCapture() override { fs::remove_all(dir_); }

    std::string path(const std::string& name) const { return (dir_ / name).string(); }

    // Runs mimosa-capture on the staged data; returns its exit status, stderr in *errors.
    int run(const std::string& arguments, std::string* errors = nullptr) const {
        const std::string err = path("stderr.txt");
        const std::string command = std::string(MIMOSA_CAPTURE) + " --data " + MIMOSA_DATA + " " +
                                    arguments + " 2>" + err;
        const int status = std::system(command.c_str());
        if (errors) {
            std::ifstream in(err);
            std::stringstream text;
            text << in.rdbuf();
            *errors = text.str();
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    nlohmann::json dump(const std::string& name) const {
        std::ifstream in(path(name));
        return nlohmann::json::parse(in);
    }

    fs::path dir_;
};

}  // namespace

TEST_F(DebugTextAndKeysCapture, FrameOneDumpListsTheThreeDebugTextsInOrder) {
    ASSERT_EQ(run("--frames 1 --dump 1:" + path("d.json")), 0);
    const auto d = dump("d.json");
    EXPECT_EQ(d["debugText"], nlohmann::json({"FramePerSecond is 625", "mouse(400, 300)", "object count = 0"}));
    EXPECT_EQ(d["input"]["keyPressed"], nlohmann::json::array());
}

TEST_F(DebugTextAndKeysCapture, FrameTwoShowsTheBlueRateTextAtItsPlace) {
    ASSERT_EQ(run("--frames 2 --shot 2:" + path("s.png")), 0);
    std::vector<uint32_t> pixels;
    int w = 0, h = 0;
    std::string error;
    ASSERT_TRUE(platform::image::load(path("s.png"), &pixels, &w, &h, &error)) << error;
    ASSERT_EQ(w, 800);
    ASSERT_EQ(h, 600);
    auto at = [&](int x, int y) { return pixels[static_cast<size_t>(y) * w + x]; };

    // The rate text is the only thing on the right half: "FramePerSecond is 312" in blue.
    int minX = w, maxX = -1, minY = h, maxY = -1, count = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 400; x < w; ++x)
            if (at(x, y) == 0xFF0000FFu) {
                minX = std::min(minX, x), maxX = std::max(maxX, x);
                minY = std::min(minY, y), maxY = std::max(maxY, y);
                ++count;
            }
    EXPECT_GT(count, 100);
    EXPECT_GE(minX, 500);
    EXPECT_LE(minX, 504);
    EXPECT_LE(maxX, 500 + 21 * 8);
    EXPECT_GE(minY, 40);
    EXPECT_LE(minY, 45);
    EXPECT_LE(maxY, 40 + 16);

    // The mouse line in red at (10, 10) and the object count in blue at (10, 30).
    auto countIn = [&](int x0, int y0, int x1, int y1, uint32_t color) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += at(x, y) == color;
        return n;
    };
    EXPECT_GT(countIn(10, 10, 10 + 15 * 8, 26, 0xFFFF0000u), 50);
    EXPECT_GT(countIn(10, 30, 10 + 16 * 8, 46, 0xFF0000FFu), 50);
}

TEST_F(DebugTextAndKeysCapture, PressedKeyIsInTheKeyboardStateOfItsFrameOnly) {
    ASSERT_EQ(run("--frames 6 --press 5:space --press 5:z --press 6:space --dump 4:" + path("4.json") +
                  " --dump 5:" + path("5.json") + " --dump 6:" + path("6.json")),
              0);
    EXPECT_EQ(dump("4.json")["input"]["keyPressed"], nlohmann::json::array());
    EXPECT_EQ(dump("5.json")["input"]["keyPressed"], nlohmann::json({0x2C, 0x39}));
    // Z went up before frame 6; space went up and down again.
    EXPECT_EQ(dump("6.json")["input"]["keyPressed"], nlohmann::json({0x39}));
}

TEST_F(DebugTextAndKeysCapture, UnknownKeyNameIsAUsageError) {
    std::string errors;
    EXPECT_EQ(run("--frames 1 --press 3:nosuchkey", &errors), 2);
    EXPECT_NE(errors.find("nosuchkey"), std::string::npos) << errors;
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
}
