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

HeadlessEngine::HeadlessEngine(std::function<brindle::Scene*()> firstScene, uint32_t seed) {
    if (!firstScene) firstScene = [] { return static_cast<brindle::Scene*>(TestScene::create()); };
    if (!brindle::initRuntime({true, false, firstScene, seed}))
        throw std::runtime_error("no headless window or device");
}

HeadlessEngine::~HeadlessEngine() { brindle::closeRuntime(); }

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
