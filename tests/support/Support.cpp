// Shared test helpers.
#include "support/Support.h"

#include "platform/Image.h"

#include <cstdlib>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>
#include <system_error>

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

namespace {

namespace fs = std::filesystem;

// A copy of the staged data folder under the system's temporary folder, made of links: every
// entry of the data folder but texture/ is linked as it is; texture/ is rebuilt with real
// folders and a link per file, so a picture written into it never reaches the staged data.
// Removed when the process ends.
class TestDataFolder {
public:
    TestDataFolder() {
        const fs::path staged = fs::current_path();
        std::random_device random;
        for (int attempt = 0; root_.empty(); ++attempt) {
            const fs::path candidate = fs::temp_directory_path() / ("mimosa-test-data-" + std::to_string(random()));
            if (fs::create_directory(candidate)) root_ = candidate;  // false: the name is taken
            if (attempt == 100) throw std::runtime_error("no free name under " + fs::temp_directory_path().string());
        }
        for (const auto& entry : fs::directory_iterator(staged))
            if (entry.path().filename() != "texture") fs::create_symlink(entry.path(), root_ / entry.path().filename());
        const fs::path texture = staged / "texture";
        fs::create_directory(root_ / "texture");
        if (fs::is_directory(texture))
            for (const auto& entry : fs::recursive_directory_iterator(texture)) {
                const fs::path copy = root_ / "texture" / fs::relative(entry.path(), texture);
                if (entry.is_directory())
                    fs::create_directory(copy);
                else
                    fs::create_symlink(entry.path(), copy);
            }
        fs::current_path(root_);
    }
    ~TestDataFolder() {
        std::error_code ec;
        fs::remove_all(root_, ec);  // removes the links, never what they point at
    }

private:
    fs::path root_;
};

}  // namespace

bool writeTestPicture(const std::string& name, const std::vector<uint32_t>& argb, int width,
                      int height, std::string* error) {
    try {
        static const TestDataFolder folder;
    } catch (const std::exception& e) {
        *error = std::string("temporary data folder: ") + e.what();
        return false;
    }
    const fs::path path = "texture/" + name;
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    // A staged picture of the same name is a link: replace the link, not the file behind it.
    if (fs::is_symlink(path)) fs::remove(path, ec);
    return platform::image::savePng(path.string(), argb.data(), width, height, error);
}

}  // namespace testing_support
