// Reading and writing the best score.
#include "game/RompBestScore.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/Files.h"

namespace romp {

namespace {
constexpr int kMostCatches = 72;
constexpr size_t kLongestFile = 4096;  // room for any spacing round "72"; a larger file is not ours
}  // namespace

std::string bestScorePath() {
    std::string error;
    const std::string folder = platform::files::userDataFolder(kUserFolder, &error);
    if (folder.empty()) return {};
    return (std::filesystem::path(folder) / "best.txt").string();
}

std::optional<int> parseBestScore(const std::string& text) {
    // What a person would mean by the file: the number, whatever spaces, tabs, line ends
    // (CR LF included) and blank lines stand round it, leading zeros and all.
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return std::nullopt;
    const size_t last = text.find_last_not_of(" \t\r\n");
    const std::string digits = text.substr(first, last - first + 1);
    int value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
        if (value > kMostCatches) return std::nullopt;
    }
    return value;
}

namespace {

// The file as it stands: the count, or nothing with what happened said on stderr. A file that
// is there but holds no count is renamed out of the way (best.txt.broken, never over an
// earlier one) so that a lower count never silently takes its place; anything that is not a
// regular file is left alone, and *blocked says so (nothing may be written there).
std::optional<int> readBestScore(const std::string& path, bool* blocked) {
    *blocked = false;
    std::string text, why;
    const platform::files::SmallFile found = platform::files::readSmallFile(path, kLongestFile, &text, &why);
    if (found == platform::files::SmallFile::Missing) {
        std::fprintf(stderr, "best score: none yet (%s does not exist)\n", path.c_str());
        return std::nullopt;
    }
    if (found == platform::files::SmallFile::NotRegular) {
        *blocked = true;
        std::fprintf(stderr, "best score: %s %s; it is left alone and no best score is kept\n", path.c_str(), why.c_str());
        return std::nullopt;
    }
    std::optional<int> value;
    if (found == platform::files::SmallFile::Read) {
        value = parseBestScore(text);
        if (value) return value;
        why = text.empty() ? "is empty" : "does not hold a count of 0 to " + std::to_string(kMostCatches);
    } else {
        why = found == platform::files::SmallFile::TooLarge ? "is too large to be a count (" + why + ")"
                                                             : "cannot be read (" + why + ")";
    }
    std::string aside, error;
    if (platform::files::keepAside(path, &aside, &error)) {
        std::fprintf(stderr, "best score: %s %s; kept aside as %s, counting no best score\n", path.c_str(), why.c_str(),
                     aside.c_str());
    } else {
        *blocked = true;
        std::fprintf(stderr, "best score: %s %s and %s; it is left as it is and no best score is kept\n",
                     path.c_str(), why.c_str(), error.c_str());
    }
    return std::nullopt;
}

}  // namespace

std::optional<int> loadBestScore() {
    const std::string path = bestScorePath();
    if (path.empty()) {
        std::fprintf(stderr, "best score: no data folder (neither XDG_DATA_HOME nor HOME is set); none is kept\n");
        return std::nullopt;
    }
    bool blocked = false;
    return readBestScore(path, &blocked);
}

bool saveBestScore(int count) {
    const std::string path = bestScorePath();
    std::string error = "no data folder (neither XDG_DATA_HOME nor HOME is set)";
    bool kept = false;
    // Two games finishing at once: each reads the file again under the lock and writes only
    // a higher count, so the higher one stays whatever the order.
    const bool locked = !path.empty() && platform::files::withExclusiveLock(path + ".lock", [&] {
        bool blocked = false;
        std::string text, why;
        std::optional<int> current;
        if (platform::files::readSmallFile(path, kLongestFile, &text, &why) == platform::files::SmallFile::Read)
            current = parseBestScore(text);
        else if (std::error_code ec; std::filesystem::exists(std::filesystem::symlink_status(path, ec)))
            current = readBestScore(path, &blocked);  // says what is wrong with it, keeps it aside
        if (blocked) {
            error = path + " is in the way";
            return false;
        }
        // Temporary files of saves killed midway; every save of this file holds the lock, so
        // none of them is being written.
        std::error_code ec;
        const std::filesystem::path file(path);
        const std::string prefix = file.filename().string() + ".tmp.";
        for (const auto& entry : std::filesystem::directory_iterator(file.parent_path(), ec))
            if (entry.path().filename().string().rfind(prefix, 0) == 0) std::filesystem::remove(entry.path(), ec);
        if (current && *current >= count) return kept = true;  // a better one was kept meanwhile
        return kept = platform::files::replaceFile(path, std::to_string(count) + "\n", &error);
    }, &error);
    if (locked && kept) return true;
    std::fprintf(stderr, "best score: cannot keep %d: %s\n", count, error.c_str());
    return false;
}

}  // namespace romp
