// The user's data folder (%APPDATA%, or XDG_DATA_HOME when a test sets it) and file
// replacement by write, flush and MoveFileEx.
#include "platform/Files.h"

#include <cstdlib>
#include <filesystem>

#include "platform/win32/Win32.h"

namespace platform::files {

namespace {

// Reads GetLastError(), so call it straight after the failed call, before any clean-up that could
// overwrite the code.
bool fail(std::string* error, const std::string& what, const std::string& path) {
    if (error) *error = what + " " + path + ": " + win32::describeError(HRESULT_FROM_WIN32(GetLastError()));
    return false;
}

}  // namespace

// Only builds the path and creates nothing; an empty result means failure.
std::string userDataFolder(const std::string& app, std::string* error) {
    // The same variable as on the other systems, so that tests can point it elsewhere.
    const wchar_t* xdg = _wgetenv(L"XDG_DATA_HOME");
    // A relative value is ignored, and so is "/tmp", which has no drive and is not absolute on
    // Windows.
    if (xdg && std::filesystem::path(xdg).is_absolute()) return win32::narrow((std::filesystem::path(xdg) / win32::widen(app)).wstring());
    const wchar_t* appData = _wgetenv(L"APPDATA");
    if (appData && *appData) return win32::narrow((std::filesystem::path(appData) / win32::widen(app)).wstring());
    if (error) *error = "APPDATA is not set";
    return {};
}

// The bytes go to a ".tmp" neighbour that is then renamed over the target, so a failed write
// leaves the old file untouched. Being in the same folder keeps the rename on one volume.
bool replaceFile(const std::string& path, const std::string& bytes, std::string* error) {
    const std::filesystem::path target(win32::widen(path));
    std::error_code ec;
    // A bare file name has no parent, and creating an empty path would fail.
    if (!target.parent_path().empty()) {
        std::filesystem::create_directories(target.parent_path(), ec);
        if (ec) {
            if (error) *error = "cannot create the folder " + win32::narrow(target.parent_path().wstring()) + ": " + ec.message();
            return false;
        }
    }
    const std::wstring temporary = target.wstring() + L".tmp";
    // CREATE_ALWAYS overwrites a leftover ".tmp"; share mode 0 keeps others out while it is
    // written.
    HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return fail(error, "cannot create", path + ".tmp");
    DWORD written = 0;
    // Flushed before the rename, so the final name does not get ahead of its data.
    const bool ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                    written == bytes.size() && FlushFileBuffers(file);
    if (!ok) {
        fail(error, "cannot write", path + ".tmp");
        CloseHandle(file);
        DeleteFileW(temporary.c_str());
        return false;
    }
    // The handle shares no delete access, so the rename would fail while it is open.
    CloseHandle(file);
    if (!MoveFileExW(temporary.c_str(), target.wstring().c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        fail(error, "cannot rename " + path + ".tmp to", path);
        DeleteFileW(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace platform::files
