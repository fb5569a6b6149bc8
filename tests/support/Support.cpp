// Shared test helpers.
#include "support/Support.h"

#include "platform/Audio.h"
#include "platform/Image.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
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
    // The font's choice is remembered where the game keeps it.
    if (!brindle::initRuntime({true, false, firstScene, seed, {}, nullptr, {}, "mimosa-rush"}))
        throw std::runtime_error("no headless window or device");
    // The output opens as the game's first frame lets it: tests play sounds without drawing.
    platform::audio::startDeferredOpen();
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

constexpr const char* kTestDataMark = ".mimosa-test-data";
constexpr const char* kTestDataVariable = "MIMOSA_TEST_DATA_FOLDER";

// A copy of the staged data folder under the system's temporary folder, made of links: the
// folders tests write into (texture/, sound/) are rebuilt with real folders and a link per
// file, every other entry is linked as it is. A file written into the copy never reaches the
// staged data. The process that made it removes it when it ends. A death test's child (a
// fresh run of the program that ends without clean-up) finds its parent's copy through the
// environment and uses it instead of leaving a copy of its own behind.
class TestDataFolder {
    // Where links cannot be made (Wine), a file tests may read is copied instead, and the
    // other entries are left out.
    static void link(const fs::path& target, const fs::path& name, bool copyInstead) {
        std::error_code ec;
        fs::create_symlink(target, name, ec);
        if (ec && copyInstead) fs::copy_file(target, name);
    }

public:
    TestDataFolder() : owner_(::getpid()) {
        if (const char* inherited = std::getenv(kTestDataVariable);
            inherited && fs::exists(fs::path(inherited) / kTestDataMark)) {
            fs::current_path(inherited);
            return;
        }
        const fs::path staged = fs::current_path();
        std::random_device random;
        for (int attempt = 0; root_.empty(); ++attempt) {
            const fs::path candidate = fs::temp_directory_path() / ("mimosa-test-data-" + std::to_string(random()));
            if (fs::create_directory(candidate)) root_ = candidate;  // false: the name is taken
            if (attempt == 100) throw std::runtime_error("no free name under " + fs::temp_directory_path().string());
        }
        for (const auto& entry : fs::directory_iterator(staged)) {
            const fs::path name = entry.path().filename();
            if (name != "texture" && name != "sound") link(entry.path(), root_ / name, false);
        }
        for (const char* folder : {"texture", "sound"}) {
            fs::create_directory(root_ / folder);
            if (!fs::is_directory(staged / folder)) continue;
            for (const auto& entry : fs::recursive_directory_iterator(staged / folder)) {
                const fs::path copy = root_ / folder / fs::relative(entry.path(), staged / folder);
                if (entry.is_directory())
                    fs::create_directory(copy);
                else
                    link(entry.path(), copy, true);
            }
        }
        std::ofstream(root_ / kTestDataMark) << "a test's temporary copy of " << staged.string() << "\n";
        fs::current_path(root_);
        ::setenv(kTestDataVariable, root_.c_str(), 1);
    }
    ~TestDataFolder() {
        if (root_.empty() || ::getpid() != owner_) return;  // not made here, or a forked child
        std::error_code ec;
        fs::remove_all(root_, ec);  // removes the links, never what they point at
    }

private:
    fs::path root_;
    pid_t owner_;
};

}  // namespace

void enterTestDataFolder() { static const TestDataFolder folder; }

void replaceLink(const std::string& path) {
    std::error_code ec;
    if (fs::is_symlink(path, ec)) fs::remove(path, ec);
}

bool writeTestPicture(const std::string& name, const std::vector<uint32_t>& argb, int width,
                      int height, std::string* error) {
    try {
        enterTestDataFolder();
    } catch (const std::exception& e) {
        *error = std::string("temporary data folder: ") + e.what();
        return false;
    }
    const fs::path path = "texture/" + name;
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    replaceLink(path.string());
    return platform::image::savePng(path.string(), argb.data(), width, height, error);
}

}  // namespace testing_support
