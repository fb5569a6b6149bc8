// makeTempDir for the Windows test build, where Process.cpp (popen, mkdtemp) does not build:
// a fresh folder under the temporary folder, named with a random suffix.
#include "support/Process.h"

#include <filesystem>
#include <random>
#include <stdexcept>

namespace testing_support {

std::string makeTempDir(const std::string& prefix) {
    std::random_device device;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const auto path = std::filesystem::temp_directory_path() / (prefix + "-" + std::to_string(device()));
        std::error_code error;
        if (std::filesystem::create_directory(path, error)) return path.string();
    }
    throw std::runtime_error("cannot make a temporary folder");
}

}  // namespace testing_support
