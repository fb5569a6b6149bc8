// Device set-up and frame rendering.
#include "engine/shell/Device.h"

#include <cstdio>
#include <string>

#include "engine/core/EngineContext.h"
#include "engine/input/InputManager.h"
#include "engine/render/DebugText.h"
#include "engine/render/FontCharacterInfo.h"
#include "engine/render/Texture.h"
#include "engine/scene/Scene.h"
#include "platform/Audio.h"

namespace brindle {

namespace {
constexpr uint32_t kClearColor = 0xFF000000;
constexpr uint32_t kMouseTextColor = 0xFFFF0000;  // opaque red
}  // namespace

void readFrameInput() {
    if (!inputManager) return;
    inputManager->keyboard.update();
    inputManager->mouse.update();
    debugTextPrint(10, 10, kMouseTextColor, "mouse(%d, %d)", inputManager->mouse.x, inputManager->mouse.y);
    inputManager->gamepad.update();
    inputManager->handleWindowKeys();
    if (inputManager->keyboard.keyPressed[DIK_F3]) debugTextSetVisible(!debugTextVisible());
}

void settleBackgroundWork() {
    closePlatformFont();
    platform::gfx::dropPrefetches();
}

void showDeviceError(const std::string& reason) {
    settleBackgroundWork();  // before the box
    if (!reason.empty()) std::fprintf(stderr, "graphics: %s\n", reason.c_str());
    // The design's text first; the reason below it, as the box is all a desktop player sees.
    platform::showMessageBox("Surface Error",
                             ("Create Device Error" + (reason.empty() ? "" : "\n\n" + reason)).c_str());
}

std::unique_ptr<platform::gfx::Device> createDevice(platform::Window& window, bool softwareOnly) {
    std::string error;
    auto created = platform::gfx::Device::create(window, {softwareOnly}, &error);
    if (!created) showDeviceError(error);
    return created;
}

void drawFrame() {
    if (!device) return;
    device->clear(kClearColor);
    device->beginScene();
    // The default sheet is the baseline binding of every frame; nodes rebind as they need.
    const Texture* sheet = engineContext ? engineContext->textureRegistry->defaultSheet() : nullptr;
    device->setTexture(sheet ? sheet->deviceTexture.get() : nullptr);
    if (engineContext && engineContext->currentScene) engineContext->currentScene->drawTree();
    debugTextDraw();
    device->endScene();
    device->flush();
}

void presentFrame() {
    if (!device) return;
    device->present();
    platform::audio::startDeferredOpen();  // the first frame is on screen: the output may open
    debugTextReset();
}

void renderFrame() {
    drawFrame();
    presentFrame();
}

}  // namespace brindle
