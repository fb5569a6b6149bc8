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
#include "engine/core/DataFolder.h"
#include "engine/shell/Device.h"
#include "engine/core/Fatal.h"
#include "platform/Audio.h"
#include "platform/Gfx.h"

namespace brindle {

platform::Window* mainWindow = nullptr;

namespace {

// What initRuntime brings up, each part owned here; the engine reaches them through the
// design's globals (mainWindow, device, inputManager, engineContext, rootGameObject), which
// point into it. Destroyed by closeRuntime, in the reverse order of start-up.
struct Runtime {
    ~Runtime();

    std::unique_ptr<PlatformFontSource> font;  // opened ahead, before the platform starts
    bool platformUp = false;
    std::unique_ptr<platform::Window> window;
    std::unique_ptr<platform::gfx::Device> device;
    std::unique_ptr<InputManager> input;
    InputSource* inputSource = nullptr;  // RuntimeDesc::input
    std::unique_ptr<DebugTextOverlay> debugText;
    bool debugTextShown = true;  // the user's choice (F3), kept when the overlay is made afresh
    bool audioUp = false;
    std::unique_ptr<EngineContext> context;  // with its root game object
};

// The one runtime, from initRuntime to closeRuntime: the root of the engine's mutable state.
std::unique_ptr<Runtime> runtime;

Runtime::~Runtime() {
    // The output's open, if still under way (a quit on the first frames), ends while the
    // engine is taken down, rather than being waited for after it.
    if (audioUp) platform::audio::callOffDeferredOpen();
    destroyRootGameObject();
    stopEngine(std::move(context));  // the default sheet goes with its texture entry
    if (audioUp) platform::audio::closeOutput();  // after every buffer the engine held is gone
    installDebugTextOverlay(nullptr);
    debugText.reset();
    if (input) input->shutdown();
    inputManager = nullptr;
    input.reset();
    brindle::device = nullptr;
    device.reset();
    mainWindow = nullptr;
    window.reset();
    if (platformUp) platform::shutDown();
    installPlatformFont(nullptr);
    font.reset();  // waits for its thread
}

constexpr char kDefaultSheet[] = "texture/default.png";

}  // namespace

bool initRuntime(const RuntimeDesc& desc) {
    closeRuntime();
    // Opening the font (with the first scene's glyphs), the default sheet and what the first
    // scene shows are made ready beside the platform, the window, the device and the
    // services; the sheet is taken, or its failure reported, before the engine starts. Every
    // error box below waits for them first.
    runtime = std::make_unique<Runtime>();
    runtime->font = PlatformFontSource::create(desc.userFolder);
    installPlatformFont(runtime->font.get());
    if (desc.threads.fontAhead)
        openPlatformFontInBackground(decodeUtf8(desc.firstNeeds.text.c_str(), desc.firstNeeds.text.size()));
    if (desc.threads.prefetch) {
        platform::gfx::prefetchPicture(kDefaultSheet);
        for (const std::string& name : desc.firstNeeds.textures) platform::gfx::prefetchPicture(texturePath(name));
    }
    std::string error;
    if (!platform::startUp({desc.headless}, &error)) {
        showDeviceError(error);
        closeRuntime();
        return false;
    }
    runtime->platformUp = true;
    // The engine's window keeps the title its design gives it, whatever program runs on it.
    runtime->window = platform::Window::create("brindle-x sample", platform::gfx::kScreenWidth,
                                               platform::gfx::kScreenHeight, &error);
    if (!runtime->window) {
        showDeviceError(error);
        closeRuntime();
        return false;
    }
    runtime->device = createDevice(*runtime->window, desc.headless);
    if (!runtime->device) {
        closeRuntime();
        return false;
    }
    device = runtime->device.get();
    mainWindow = runtime->window.get();
    if (desc.showWindow) runtime->window->show();

    runtime->inputSource = desc.input;
    createInputManager(mainWindow);
    debugTextInit();
    // Silent, and said so once, without a device. Opened once the first frame is on screen
    // (renderFrame), or sooner when something plays.
    if (desc.threads.deferredAudio)
        platform::audio::openOutputDeferred();
    else
        platform::audio::openOutput();
    runtime->audioUp = true;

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
        reportFatal(fatal::kDefaultSheetMissing,
                    "cannot load \"" + std::string(kDefaultSheet) + "\": " + sheetError + "\n" +
                        dataFileAdvice(kDefaultSheet));
    }
    runtime->context = startEngine({desc.createFirstScene, desc.seed, std::move(sheet)});
    return true;
}

void closeRuntime() { runtime.reset(); }

void createInputManager(platform::Window* window) {
    if (!runtime || runtime->input) return;
    runtime->input = std::make_unique<InputManager>();
    inputManager = runtime->input.get();
    inputManager->source = runtime->inputSource;
    inputManager->initialise(window);
}

void destroyInputManager() {
    if (!runtime || !runtime->input) return;
    runtime->input->shutdown();
    inputManager = nullptr;
    runtime->input.reset();
}

bool debugTextInit() {
    if (!runtime || !device) return false;
    debugTextShutdown();
    auto overlay = std::make_unique<DebugTextOverlay>();
    if (!overlay->load(*device)) return false;
    overlay->visible = runtime->debugTextShown;
    runtime->debugText = std::move(overlay);
    installDebugTextOverlay(runtime->debugText.get());
    return true;
}

void debugTextShutdown() {
    if (!runtime) return;
    if (runtime->debugText) runtime->debugTextShown = runtime->debugText->visible;
    installDebugTextOverlay(nullptr);
    runtime->debugText.reset();
}

}  // namespace brindle
