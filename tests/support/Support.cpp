// Shared test helpers.
#include "support/Support.h"

#include "platform/Image.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace testing_support {

TestScene* TestScene::create() {
    auto* scene = brindle::makeRegistered<TestScene>();
    scene->init();
    return scene;
}

HeadlessEngine::HeadlessEngine(std::function<brindle::Scene*()> firstScene, uint32_t seed,
                               int windowWidth, int windowHeight) {
    std::string error;
    if (!platform::startUp({true}, &error)) throw std::runtime_error(error);
    window_ = platform::Window::create("brindle-x sample", windowWidth, windowHeight, &error);
    if (!window_) throw std::runtime_error(error);
    if (brindle::createDevice(*window_, true) < 0) throw std::runtime_error("no device");
    brindle::mainWindow = window_.get();
    platform::gfx::ImageInfo info;
    brindle::defaultTexture =
        brindle::device->loadTexture("texture/default.png", &info, &error).release();
    if (!error.empty()) throw std::runtime_error("texture/default.png: " + error);
    if (!firstScene) firstScene = [] { return static_cast<brindle::Scene*>(TestScene::create()); };
    brindle::startEngine({firstScene, seed});
}

HeadlessEngine::~HeadlessEngine() {
    brindle::stopEngine();
    brindle::defaultTexture = nullptr;
    brindle::releaseDevice();
    brindle::mainWindow = nullptr;
    window_.reset();
    platform::shutDown();
}

void HeadlessEngine::tick(float deltaTime) {
    brindle::engineContext->deltaTime = deltaTime;
    brindle::engineContext->tick();
}

void HeadlessEngine::frame(float deltaTime) {
    tick(deltaTime);
    brindle::renderFrame();
}

const std::vector<uint32_t>& HeadlessEngine::render() {
    brindle::device->setCapture(true);
    brindle::renderFrame();
    brindle::device->setCapture(false);
    return brindle::device->capturedFrame();
}

uint32_t HeadlessEngine::pixel(int x, int y) const {
    const auto& d = *brindle::device;
    return d.capturedFrame().at(static_cast<size_t>(y) * d.capturedWidth() + x);
}

bool writeTestPicture(const std::string& name, const std::vector<uint32_t>& argb, int width,
                      int height, std::string* error) {
    const std::filesystem::path path = "texture/" + name;
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    return platform::image::savePng(path.string(), argb.data(), width, height, error);
}

}  // namespace testing_support
