// Start-up and shut-down of everything the frame loop relies on.
#include "engine/shell/Runtime.h"

#include <cstdio>
#include <memory>
#include <string>

#include "engine/core/EngineContext.h"
#include "engine/core/Object.h"
#include "engine/input/InputManager.h"
#include "engine/render/DebugText.h"
#include "engine/render/FontCharacterInfo.h"
#include "engine/render/Texture.h"
#include "engine/scene/Label.h"
#include "engine/shell/DataFolder.h"
#include "engine/shell/Device.h"
#include "engine/shell/Fatal.h"
#include "platform/Audio.h"
#include "platform/Gfx.h"

namespace brindle {

platform::Window* mainWindow = nullptr;

namespace {

// What initRuntime brought up and closeRuntime takes down.
struct RuntimeState {
    bool platformUp = false;
    std::unique_ptr<platform::Window> window;
    bool servicesUp = false;  // input manager, debug text, audio output, engine context
};
RuntimeState runtime;

constexpr char kDefaultSheet[] = "texture/default.png";

}  // namespace

bool initRuntime(const RuntimeDesc& desc) {
    closeRuntime();
    // Opening the font (with the first scene's glyphs), the default sheet and what the first
    // scene shows are made ready beside the platform, the window, the device and the
    // services; the sheet is taken, or its failure reported, before the engine starts. Every
    // error box below waits for them first.
    openPlatformFontInBackground(decodeUtf8(desc.firstNeeds.text.c_str(), desc.firstNeeds.text.size()));
    platform::gfx::prefetchPicture(kDefaultSheet);
    for (const std::string& name : desc.firstNeeds.textures) platform::gfx::prefetchPicture(texturePath(name));
    std::string error;
    if (!platform::startUp({desc.headless}, &error)) {
        showDeviceError(error);
        return false;
    }
    runtime.platformUp = true;
    runtime.window = platform::Window::create("brindle-x sample", platform::gfx::kScreenWidth,
                                              platform::gfx::kScreenHeight, &error);
    if (!runtime.window) {
        showDeviceError(error);
        closeRuntime();
        return false;
    }
    if (createDevice(*runtime.window, desc.headless) < 0) {
        closeRuntime();
        return false;
    }
    mainWindow = runtime.window.get();
    if (desc.showWindow) runtime.window->show();

    createInputManager(mainWindow);
    debugTextInit();
    // Silent, and said so once, without a device. Opened once the first frame is on screen
    // (renderFrame), or sooner when something plays.
    platform::audio::openOutputDeferred();
    runtime.servicesUp = true;

    // The sheet has been decoding since start-up began; the engine needs it now.
    platform::gfx::ImageInfo info;
    std::string sheetError;
    std::unique_ptr<platform::gfx::Texture> sheet = device->loadTexture(kDefaultSheet, &info, &sheetError);
    if (!info.warning.empty())
        std::fprintf(stderr, "texture: \"%s\": %s; the game goes on with what was read\n", kDefaultSheet,
                     info.warning.c_str());
    if (!sheetError.empty()) {
        std::fprintf(stderr, "texture: cannot load \"%s\": %s\n", kDefaultSheet, sheetError.c_str());
        settleBackgroundWork();  // before the box
        reportFatal("main", 77, "エラー",
                    "cannot load \"" + std::string(kDefaultSheet) + "\": " + sheetError + "\n" +
                        dataFileAdvice(kDefaultSheet));
    }
    startEngine({desc.createFirstScene, desc.seed, std::move(sheet)});
    return true;
}

void closeRuntime() {
    if (runtime.servicesUp) {
        destroyRootGameObject();
        stopEngine();  // the default sheet goes with its texture entry
        platform::audio::closeOutput();  // after every buffer the engine held is gone
        debugTextShutdown();
        destroyInputManager();
        runtime.servicesUp = false;
    }
    releaseDevice();
    mainWindow = nullptr;
    runtime.window.reset();
    if (runtime.platformUp) platform::shutDown();
    runtime.platformUp = false;
}

}  // namespace brindle
