// Test support: a headless engine (dummy video driver, software renderer, the staged default
// sheet) that tests can tick and draw frame by frame, and pixel read-back.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/EngineContext.h"
#include "engine/scene/Scene.h"
#include "engine/shell/Device.h"
#include "engine/shell/Runtime.h"
#include "support/TestDataFolder.h"

namespace testing_support {

// A plain scene the tests can fill.
class TestScene : public brindle::Scene {
public:
    static TestScene* create();
};

// The program's own start-up and shut-down (initRuntime / closeRuntime), headless and with
// the window left unmapped: input manager, debug text and audio output come up as in the
// game. One per test.
class HeadlessEngine {
public:
    explicit HeadlessEngine(std::function<brindle::Scene*()> firstScene = nullptr,
                            uint32_t seed = 1);
    ~HeadlessEngine();

    brindle::EngineContext& context() { return *brindle::engineContext; }
    brindle::Scene& scene() { return *brindle::engineContext->currentScene; }

    // One frame of the loop with a fixed deltaTime: tick, then draw and present.
    void frame(float deltaTime = 1.0f / 60.0f);
    void tick(float deltaTime = 1.0f / 60.0f);
    // Draws and presents, keeping the picture: ARGB, 800 x 600, top row first.
    const std::vector<uint32_t>& render();
    uint32_t pixel(int x, int y) const;  // window pixels from the top-left corner
};

// Writes texture/<name> (folders made as needed) from ARGB texels, top row first, so a test
// can load it by name; first enters the temporary data folder (support/TestDataFolder.h), so
// the staged data is never written. False, with the reason, when the file cannot be written.
bool writeTestPicture(const std::string& name, const std::vector<uint32_t>& argb, int width,
                      int height, std::string* error);

}  // namespace testing_support
