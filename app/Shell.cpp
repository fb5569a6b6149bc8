// Start-up, the paced frame loop and shutdown; device set-up and frame rendering.
#include "app/Shell.h"

#include <cmath>
#include <cstdio>

#include "app/Fatal.h"
#include "engine/core/EngineContext.h"
#include "engine/core/Object.h"
#include "engine/input/InputManager.h"
#include "engine/render/DebugText.h"
#include "engine/scene/Scene.h"
#include "platform/Audio.h"

namespace brindle {

platform::Window* mainWindow = nullptr;
platform::gfx::Texture* defaultTexture = nullptr;
platform::gfx::Device* device = nullptr;

namespace {

constexpr uint32_t kClearColor = 0xFF000000;
constexpr uint32_t kFramePeriodMs = 16;
constexpr uint32_t kRateTextColor = 0xFF0000FF;  // opaque blue

void showDeviceError(const std::string& reason) {
    if (!reason.empty()) std::fprintf(stderr, "graphics: %s\n", reason.c_str());
    platform::showMessageBox("Surface Error", "Create Device Error");
}

}  // namespace

int createDevice(platform::Window& window, bool softwareOnly) {
    std::string error;
    auto created = platform::gfx::Device::create(window, {softwareOnly}, &error);
    if (!created) {
        showDeviceError(error);
        return -1;
    }
    device = created.release();
    return 0;
}

void releaseDevice() {
    delete device;
    device = nullptr;
}

void renderFrame() {
    if (!device) return;
    device->clear(kClearColor);
    device->beginScene();
    device->setTexture(defaultTexture);
    if (engineContext && engineContext->currentScene) engineContext->currentScene->drawTree();
    debugTextDraw();
    device->endScene();
    device->present();
    debugTextReset();
}

float FrameTimer::tick(platform::Clock& clock) {
    for (int i = 9; i > 0; --i) durations_[i] = durations_[i - 1];
    const uint32_t now = clock.now();
    int32_t duration = static_cast<int32_t>(now - lastFrameStart_);
    if (duration >= 60) duration = 16;
    durations_[0] = duration;
    lastFrameStart_ = clock.now();
    int32_t sum = 0;
    for (int32_t d : durations_) sum += d;
    const float mean = static_cast<float>(sum) / 10.0f;
    framesPerSecond_ = 1000.0f / mean;
    float deltaTime = 1.0f / framesPerSecond_;
    if (std::fabs(deltaTime) >= 1.0f) deltaTime = 0.016666668f;
    return deltaTime;
}

int FrameTimer::wholeFramesPerSecond() const {
    // A ring of zero durations (a clock that did not move) gives an infinite rate, which no
    // integer holds.
    if (!std::isfinite(framesPerSecond_) || std::fabs(framesPerSecond_) >= 2147483648.0f) return 0;
    return static_cast<int>(framesPerSecond_);
}

int runApplication(const RunOptions& options) {
    std::string error;
    if (!platform::startUp({options.headless}, &error)) {
        showDeviceError(error);
        return 1;
    }
    auto window = platform::Window::create("brindle-x sample", platform::gfx::kScreenWidth,
                                           platform::gfx::kScreenHeight, &error);
    if (!window) {
        showDeviceError(error);
        platform::shutDown();
        return 1;
    }
    if (createDevice(*window, options.headless) < 0) {
        platform::shutDown();
        return 1;
    }
    mainWindow = window.get();

    platform::gfx::ImageInfo info;
    std::string textureError;
    defaultTexture = device->loadTexture("texture/default.png", &info, &textureError).release();
    window->show();
    if (!info.warning.empty())
        std::fprintf(stderr, "texture: \"texture/default.png\": %s; the game goes on with what was read\n",
                     info.warning.c_str());
    if (!textureError.empty()) {
        std::fprintf(stderr, "texture: cannot load \"texture/default.png\": %s\n", textureError.c_str());
        reportFatal("main", 77, "エラー");
    }

    createInputManager(mainWindow);
    debugTextInit();
    platform::audio::openOutput();  // silent, and said so once, without a device
    startEngine({options.createFirstScene, options.seed});

    platform::RealClock realClock;
    platform::Clock& clock = options.clock ? *options.clock : realClock;
    FrameHooks noHooks;
    FrameHooks& hooks = options.hooks ? *options.hooks : noHooks;
    FrameTimer timer;
    for (int frame = 1;; ++frame) {
        if (platform::pumpEvents()) break;
        hooks.beforeFrame(frame);
        clock.waitUntil(timer.lastFrameStart() + kFramePeriodMs);
        engineContext->deltaTime = timer.tick(clock);
        const TextStyle rateStyle{true, 200, 0};
        debugTextPrintStyled(500, 40, kRateTextColor, &rateStyle, "FramePerSecond is %d",
                             timer.wholeFramesPerSecond());
        hooks.beforeInput(frame);
        if (inputManager) {
            inputManager->keyboard.update();
            inputManager->mouse.update();
            inputManager->gamepad.update();
        }
        engineContext->tick();
        renderFrame();
        hooks.afterFrame(frame);
        if (hooks.stopAfter(frame)) break;
    }

    destroyRootGameObject();
    stopEngine();
    platform::audio::closeOutput();  // after every buffer the engine held is gone
    defaultTexture = nullptr;  // deleted with the "default" texture entry
    debugTextShutdown();
    destroyInputManager();
    releaseDevice();
    mainWindow = nullptr;
    window.reset();
    platform::shutDown();
    return 0;
}

}  // namespace brindle
