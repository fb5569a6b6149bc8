// The user's data folder (the roaming application data folder, %APPDATA%) and file
// replacement by write, flush and a write-through rename over the old file.
#include "platform/Files.h"

#include <windows.h>
#include <shlobj.h>

#include <algorithm>
#include <filesystem>

#include "platform/win32/Win32.h"

namespace platform::files {

namespace {

bool fail(std::string* error, const std::string& what, const std::string& path, DWORD code) {
    if (error) *error = what + " " + path + ": " + win32::describeError(HRESULT_FROM_WIN32(code));
    return false;
}

}  // namespace

std::string userDataFolder(const std::string& app, std::string* error) {
    PWSTR folder = nullptr;
    const HRESULT hr = SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &folder);
    if (SUCCEEDED(hr) && folder) {
        const std::filesystem::path base(folder);
        CoTaskMemFree(folder);
        return win32::narrow((base / win32::widen(app)).wstring());
    }
    if (folder) CoTaskMemFree(folder);
    if (error) *error = "the application data folder is unknown: " + win32::describeError(hr);
    return {};
}

bool replaceFile(const std::string& path, const std::string& bytes, std::string* error) {
    const std::filesystem::path target(win32::widen(path));
    const std::filesystem::path folder = target.parent_path().empty() ? "." : target.parent_path();
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) return fail(error, "cannot create the folder", win32::narrow(folder.wstring()), static_cast<DWORD>(ec.value()));

    const std::wstring temporary = target.wstring() + L".tmp";
    HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return fail(error, "cannot create", path + ".tmp", GetLastError());
    size_t written = 0;
    while (written < bytes.size()) {
        DWORD n = 0;
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - written, 1u << 30));
        if (!WriteFile(file, bytes.data() + written, chunk, &n, nullptr)) {
            const DWORD code = GetLastError();
            CloseHandle(file);
            DeleteFileW(temporary.c_str());
            return fail(error, "cannot write", path + ".tmp", code);
        }
        written += n;
    }
    if (!FlushFileBuffers(file)) {
        const DWORD code = GetLastError();
        CloseHandle(file);
        DeleteFileW(temporary.c_str());
        return fail(error, "cannot flush", path + ".tmp", code);
    }
    CloseHandle(file);
    if (!MoveFileExW(temporary.c_str(), target.wstring().c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        const DWORD code = GetLastError();
        DeleteFileW(temporary.c_str());
        return fail(error, "cannot replace", path, code);
    }
    return true;
}

}  // namespace platform::files
