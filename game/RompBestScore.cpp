// Reading and writing the best score.
#include "game/RompBestScore.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/Files.h"

namespace romp {

namespace {
constexpr int kMostCatches = 72;
constexpr size_t kLongestFile = 16;  // far more than "72\n"; a larger file is not ours
}  // namespace

std::string bestScorePath() {
    std::string error;
    const std::string folder = platform::files::userDataFolder("mimosa-rush", &error);
    if (folder.empty()) return {};
    return (std::filesystem::path(folder) / "best.txt").string();
}

std::optional<int> parseBestScore(const std::string& text) {
    std::string digits = text;
    if (!digits.empty() && digits.back() == '\n') digits.pop_back();
    if (digits.empty() || digits.size() > 2) return std::nullopt;
    int value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value > kMostCatches) return std::nullopt;
    return value;
}

std::optional<int> loadBestScore() {
    const std::string path = bestScorePath();
    if (path.empty()) {
        std::fprintf(stderr, "best score: no data folder (neither XDG_DATA_HOME nor HOME is set); none is kept\n");
        return std::nullopt;
    }
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (!std::filesystem::exists(status)) {
        std::fprintf(stderr, "best score: none yet (%s does not exist)\n", path.c_str());
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    std::string text;
    if (in && std::filesystem::is_regular_file(status)) {
        std::ostringstream buffer;
        buffer << in.rdbuf();
        text = buffer.str();
        if (in.bad()) in.setstate(std::ios::failbit);
    }
    if (!in || !std::filesystem::is_regular_file(status)) {
        std::fprintf(stderr, "best score: cannot read %s; counting no best score\n", path.c_str());
        return std::nullopt;
    }
    if (text.empty()) {
        std::fprintf(stderr, "best score: %s is empty; counting no best score\n", path.c_str());
        return std::nullopt;
    }
    const auto value = text.size() <= kLongestFile ? parseBestScore(text) : std::nullopt;
    if (!value)
        std::fprintf(stderr, "best score: %s does not hold a count of 0 to %d; counting no best score\n", path.c_str(),
                     kMostCatches);
    return value;
}

bool saveBestScore(int count) {
    const std::string path = bestScorePath();
    std::string error = "no data folder (neither XDG_DATA_HOME nor HOME is set)";
    if (!path.empty() && platform::files::replaceFile(path, std::to_string(count) + "\n", &error)) return true;
    std::fprintf(stderr, "best score: cannot keep %d: %s\n", count, error.c_str());
    return false;
}

}  // namespace romp
