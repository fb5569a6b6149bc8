// Finding and entering the data folder.
#include "engine/core/DataFolder.h"

#include <system_error>
#include <vector>

#include "platform/Paths.h"

#ifndef MIMOSA_INSTALLED_DATA
#define MIMOSA_INSTALLED_DATA "../share/mimosa-rush"  // from the executable's folder
#endif

namespace brindle {
namespace {

std::vector<std::filesystem::path> candidates() {
    const std::filesystem::path exe = platform::executableFolder();
    if (exe.empty()) return {};
    return {exe / "data", (exe / MIMOSA_INSTALLED_DATA).lexically_normal()};
}

// UTF-8 whatever the system's code page: the boxes show UTF-8 text.
std::string utf8(std::filesystem::path path) {
    const std::u8string text = path.make_preferred().u8string();
    return std::string(text.begin(), text.end());
}

}  // namespace

std::filesystem::path findDataFolder() {
    for (const std::filesystem::path& candidate : candidates()) {
        std::error_code ec;
        if (std::filesystem::is_regular_file(candidate / "texture" / "default.png", ec))
            return candidate.lexically_normal();
    }
    return {};
}

bool enterDataFolder(const std::filesystem::path& chosen, std::string* error) {
    const std::filesystem::path folder = chosen.empty() ? findDataFolder() : chosen;
    if (folder.empty()) return true;
    std::error_code ec;
    std::filesystem::current_path(folder, ec);
    if (ec) {
        if (error) *error = "cannot use the data folder " + folder.string() + ": " + ec.message();
        return false;
    }
    return true;
}

std::string dataFileAdvice(const std::string& file) {
    std::error_code ec;
    const std::filesystem::path here = std::filesystem::current_path(ec);
    const bool dataFolder = !ec && (std::filesystem::is_directory(here / "texture", ec) ||
                                    std::filesystem::is_directory(here / "sound", ec));
    if (dataFolder)
        return "The file " + utf8(here / std::filesystem::path(file)) + " is damaged or missing: reinstall the game.";
    // Only the places that could be meant: a zip's tree has no share/ beside its program, an
    // installed one no data/.
    std::string looked;
    const std::vector<std::filesystem::path> places = candidates();
    for (const std::filesystem::path& candidate : places)
        if (std::filesystem::is_directory(candidate.parent_path(), ec))
            looked += (looked.empty() ? "" : " or ") + utf8(candidate);
    if (looked.empty() && !places.empty()) looked = utf8(places.front());
    return "The folder " + utf8(here) + " holds no texture/ or sound/: the data folder should be beside the program" +
           (looked.empty() ? std::string(".") : " (" + looked + ").") + " Reinstall the game if it is not there.";
}

}  // namespace brindle
