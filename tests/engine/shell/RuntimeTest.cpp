// The start-up and shut-down pair: what it brings up, that shut-down undoes all of it (and is
// harmless twice), that the default sheet belongs to its texture entry, and that a missing
// default sheet is fatal with the start-up's own message.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>

#include "engine/core/EngineContext.h"
#include "engine/input/InputManager.h"
#include "engine/render/DebugText.h"
#include "engine/render/Texture.h"
#include "engine/shell/Device.h"
#include "engine/core/Fatal.h"
#include "engine/shell/Runtime.h"
#include "platform/Audio.h"
#include "support/Support.h"
#include "support/FatalText.h"

namespace {

brindle::RuntimeDesc headless() {
    brindle::RuntimeDesc desc;
    desc.headless = true;
    desc.showWindow = false;
    desc.seed = 1;
    desc.createFirstScene = [] {
        return static_cast<brindle::Scene*>(testing_support::TestScene::create());
    };
    return desc;
}

void expectEverythingDown() {
    EXPECT_EQ(brindle::engineContext, nullptr);
    EXPECT_EQ(brindle::device, nullptr);
    EXPECT_EQ(brindle::mainWindow, nullptr);
    EXPECT_EQ(brindle::inputManager, nullptr);
    EXPECT_EQ(platform::audio::outputInfo().state, platform::audio::OutputState::Closed);
    EXPECT_FALSE(brindle::debugTextPrint(0, 0, 0xFFFFFFFF, "after shut-down"));
}

TEST(Runtime, StartUpBringsUpEveryServiceAndShutDownTakesAllOfThemDown) {
    for (int round = 0; round < 2; ++round) {  // a second start after a shut-down works alike
        ASSERT_TRUE(brindle::initRuntime(headless())) << "round " << round;
        ASSERT_NE(brindle::engineContext, nullptr);
        ASSERT_NE(brindle::device, nullptr);
        EXPECT_NE(brindle::mainWindow, nullptr);
        EXPECT_NE(brindle::inputManager, nullptr);
        EXPECT_NE(platform::audio::outputInfo().state, platform::audio::OutputState::Closed);
        ASSERT_NE(brindle::engineContext->currentScene, nullptr);

        // The frame's baseline binding is the "default" entry's own device texture (the
        // scene, which would bind it too, is taken out of the frame).
        const brindle::Texture* sheet = brindle::engineContext->textureRegistry->defaultSheet();
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheet, brindle::engineContext->textureRegistry->get("default"));
        ASSERT_NE(sheet->deviceTexture, nullptr);
        EXPECT_EQ(sheet->imageWidth, 512.0f);
        brindle::device->setTexture(nullptr);
        brindle::Scene* scene = std::exchange(brindle::engineContext->currentScene, nullptr);
        brindle::renderFrame();
        brindle::engineContext->currentScene = scene;
        EXPECT_EQ(brindle::device->texture(), sheet->deviceTexture.get());
        EXPECT_TRUE(brindle::debugTextPrint(0, 0, 0xFFFFFFFF, "up"));

        brindle::closeRuntime();
        expectEverythingDown();
        brindle::closeRuntime();  // harmless a second time
        expectEverythingDown();
    }
}

// Started in a folder without texture/: the start-up ends the process through the fatal
// reporter with the entry point's file and line, before the engine exists; the box says which
// file is missing and that the data folder belongs beside the program.
TEST(RuntimeDeathTest, MissingDefaultSheetIsFatalAsMainLine77) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::filesystem::path empty =
        std::filesystem::temp_directory_path() / ("mimosa-runtime-" + std::to_string(getpid()));
    std::filesystem::create_directories(empty);
    EXPECT_EXIT(
        {
            std::filesystem::current_path(empty);
            brindle::initRuntime(headless());
            std::exit(0);
        },
        testing::ExitedWithCode(brindle::kFatalExitStatus),
        "texture: cannot load \"texture/default.png\": [^\n]+\n"
        "(.*\n)*Critical Error!: " + testing_support::fatalPattern(brindle::fatal::kDefaultSheetMissing) + "\n\ncannot load \"texture/default.png\": [^\n]+\n"
        "The folder [^\n]*mimosa-runtime-[0-9]+ holds no texture/ or sound/: the data folder should be beside the "
        "program \\([^\n]+\\)\\.");
    std::filesystem::remove_all(empty);
}

}  // namespace
