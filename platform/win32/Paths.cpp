// The executable's folder from the module file name, kept wide so that any path survives.
#include "platform/Paths.h"

#include <windows.h>

#include <string>

namespace platform {

std::filesystem::path executableFolder() {
    std::wstring name(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
        if (length == 0) return {};
        if (length < name.size()) {
            name.resize(length);
            break;
        }
        name.resize(name.size() * 2);  // cut off: try again with more room
    }
    return std::filesystem::path(name).parent_path();
}

}  // namespace platform
