// The executable's folder from the module's own file name.
#include "platform/Paths.h"

#include <windows.h>

#include <string>

namespace platform {

std::filesystem::path executableFolder() {
    std::wstring name(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
        if (n == 0) return {};
        if (n < name.size()) {
            name.resize(n);
            break;
        }
        name.resize(name.size() * 2);  // truncated: a longer path than MAX_PATH
    }
    return std::filesystem::path(name).parent_path();
}

}  // namespace platform
