// Finding and entering the data folder.
#include "engine/shell/DataFolder.h"

#include <system_error>

#include "platform/Paths.h"

#ifndef MIMOSA_INSTALLED_DATA
#define MIMOSA_INSTALLED_DATA "../share/mimosa-rush"  // from the executable's folder
#endif

namespace brindle {

std::filesystem::path findDataFolder() {
    const std::filesystem::path exe = platform::executableFolder();
    if (exe.empty()) return {};
    for (const std::filesystem::path& candidate : {exe / "data", exe / MIMOSA_INSTALLED_DATA}) {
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

}  // namespace brindle
