// The user's data folder (%APPDATA%, or XDG_DATA_HOME when a test sets it) and file
// replacement by write, flush and MoveFileEx.
#include "platform/Files.h"

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/win32/Win32.h"

namespace platform::files {

namespace {

// Finds the per-user folders, replaces and reads whole files, moves unusable ones aside and runs a
// callback under a file lock. Paths arrive as narrow strings and are widened for the system calls.
// Failure shows in the return value, with the reason in the error string, which may be null.
// fail() takes that reason from the thread's last error, so it has to run before any clean-up call
// that could change it. The functions share no state except the counter behind replaceFile's
// temporary names.
bool fail(std::string* error, const std::string& what, const std::string& path) {
    if (error) *error = what + " " + path + ": " + win32::describeError(HRESULT_FROM_WIN32(GetLastError()));
    return false;
}

}  // namespace

// Only works out the path; the folder itself is not created here. An empty result means that
// neither variable could be used.
std::string userDataFolder(const std::string& app, std::string* error) {
    // The same variable as on the other systems, so that tests can point it elsewhere.
    const wchar_t* xdg = _wgetenv(L"XDG_DATA_HOME");
    // Absolute on Windows means a drive or share plus a root, so an empty value, \tmp or C:tmp is
    // passed over and APPDATA decides. With C:\t and the app "game" the result is C:\t\game.
    if (xdg && std::filesystem::path(xdg).is_absolute()) return win32::narrow((std::filesystem::path(xdg) / win32::widen(app)).wstring());
    const wchar_t* appData = _wgetenv(L"APPDATA");
    if (appData && *appData) return win32::narrow((std::filesystem::path(appData) / win32::widen(app)).wstring());
    if (error) *error = "APPDATA is not set";
    return {};
}

// Same order of choice as userDataFolder, but falling back to the local profile folder, which does
// not roam with the user.
std::string userCacheFolder(const std::string& app, std::string* error) {
    const wchar_t* xdg = _wgetenv(L"XDG_CACHE_HOME");
    if (xdg && std::filesystem::path(xdg).is_absolute()) return win32::narrow((std::filesystem::path(xdg) / win32::widen(app)).wstring());
    const wchar_t* local = _wgetenv(L"LOCALAPPDATA");
    if (local && *local) return win32::narrow((std::filesystem::path(local) / win32::widen(app)).wstring());
    if (error) *error = "LOCALAPPDATA is not set";
    return {};
}

// The target is not touched until the final move, so a failure before that leaves the old content
// in place. The temporary file lies in the target's own folder, which keeps the move a rename
// within one volume.
bool replaceFile(const std::string& path, const std::string& bytes, std::string* error) {
    const std::filesystem::path target(win32::widen(path));
    std::error_code ec;
    // A bare file name has no parent, and asking for an empty folder name to be created would be
    // an error.
    if (!target.parent_path().empty()) {
        std::filesystem::create_directories(target.parent_path(), ec);
        if (ec) {
            if (error) *error = "cannot create the folder " + win32::narrow(target.parent_path().wstring()) + ": " + ec.message();
            return false;
        }
    }
    // A name of this process's own, made new (CREATE_NEW): two writers never share it, and
    // nothing already there is written through.
    static std::atomic<unsigned> serial{0};
    std::wstring temporary;
    HANDLE file = INVALID_HANDLE_VALUE;
    // Each try takes a fresh serial, so save.dat.tmp.4120.0 left by an earlier process with the
    // same id leads on to save.dat.tmp.4120.1.
    for (int attempt = 0; attempt < 100 && file == INVALID_HANDLE_VALUE; ++attempt) {
        temporary = target.wstring() + L".tmp." + std::to_wstring(GetCurrentProcessId()) + L"." + std::to_wstring(serial++);
        file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) break;
    }
    if (file == INVALID_HANDLE_VALUE) return fail(error, "cannot create", path + ".tmp");
    DWORD written = 0;
    // The length is cut to 32 bits for the call, and comparing with the full size catches that: 4
    // GiB + 1 bytes would write 1 byte and count as a failure. Flushing comes before the rename so
    // that the final name does not get ahead of its data.
    const bool ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                    written == bytes.size() && FlushFileBuffers(file);
    // The handle was opened without sharing, so it must be closed before the file can be deleted.
    if (!ok) {
        fail(error, "cannot write", path + ".tmp");
        CloseHandle(file);
        DeleteFileW(temporary.c_str());
        return false;
    }
    // An open handle without sharing would make the move fail too.
    CloseHandle(file);
    if (!MoveFileExW(temporary.c_str(), target.wstring().c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        fail(error, "cannot rename " + path + ".tmp to", path);
        DeleteFileW(temporary.c_str());
        return false;
    }
    return true;
}

// The limit is inclusive: with most at 100, a file of 100 bytes is read and one of 101 is
// TooLarge. An empty file counts as Read. The bytes pointer must not be null.
SmallFile readSmallFile(const std::string& path, size_t most, std::string* bytes, std::string* error) {
    bytes->clear();
    const std::filesystem::path p(win32::widen(path));
    std::error_code ec;
    const auto status = std::filesystem::status(p, ec);
    if (!std::filesystem::exists(status)) {
        if (error) *error = "No such file or directory";
        return SmallFile::Missing;
    }
    // Checked before opening, because CreateFileW without backup semantics refuses a folder with a
    // less helpful error.
    if (!std::filesystem::is_regular_file(status)) {
        if (error) *error = std::filesystem::is_directory(status) ? "is a folder" : "is not a regular file";
        return SmallFile::NotRegular;
    }
    // Full sharing lets the open succeed while another program has the file open for writing.
    HANDLE file = CreateFileW(p.wstring().c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        if (error) *error = win32::describeError(HRESULT_FROM_WIN32(GetLastError()));
        return SmallFile::Unreadable;
    }
    LARGE_INTEGER size{};
    SmallFile found = SmallFile::Read;
    if (!GetFileSizeEx(file, &size)) {
        if (error) *error = win32::describeError(HRESULT_FROM_WIN32(GetLastError()));
        found = SmallFile::Unreadable;
    } else if (static_cast<unsigned long long>(size.QuadPart) > most) {
        if (error) *error = std::to_string(size.QuadPart) + " bytes is too large";
        found = SmallFile::TooLarge;
    } else {
        bytes->resize(static_cast<size_t>(size.QuadPart));
        DWORD read = 0;
        if (!bytes->empty() && (!ReadFile(file, bytes->data(), static_cast<DWORD>(bytes->size()), &read, nullptr) ||
                                read != bytes->size())) {
            if (error) *error = win32::describeError(HRESULT_FROM_WIN32(GetLastError()));
            found = SmallFile::Unreadable;
        }
    }
    CloseHandle(file);
    // The buffer may already have been resized, so a failed read would otherwise hand back filler
    // bytes.
    if (found != SmallFile::Read) bytes->clear();
    return found;
}

// Tries save.dat.broken, then save.dat.broken.2 and so on up to .999. The name used goes to aside,
// which must not be null and is set only on success.
bool keepAside(const std::string& path, std::string* aside, std::string* error) {
    for (int n = 1; n < 1000; ++n) {
        const std::string name = path + ".broken" + (n == 1 ? std::string() : "." + std::to_string(n));
        // Without MOVEFILE_REPLACE_EXISTING a name that is taken fails: nothing is overwritten.
        if (MoveFileExW(win32::widen(path).c_str(), win32::widen(name).c_str(), MOVEFILE_WRITE_THROUGH)) {
            *aside = name;
            return true;
        }
        const DWORD code = GetLastError();
        // Only a taken name is worth another number; a missing source, say, would fail the same
        // way each time.
        if (code == ERROR_ALREADY_EXISTS || code == ERROR_FILE_EXISTS) continue;
        return fail(error, "cannot rename", path);
    }
    if (error) *error = "cannot rename " + path + ": every .broken name up to 999 is taken";
    return false;
}

// False can mean that the lock failed or that body returned false; in the second case error is
// left alone. body must not lock the same path again, as the second handle would wait for the
// first for ever.
bool withExclusiveLock(const std::string& lockPath, const std::function<bool()>& body, std::string* error) {
    std::error_code ec;
    const std::filesystem::path p(win32::widen(lockPath));
    // The result is ignored because a missing folder makes the open below fail, and that gets
    // reported.
    if (!p.parent_path().empty()) std::filesystem::create_directories(p.parent_path(), ec);
    // Sharing lets a second process open the file and queue at the lock instead of failing here.
    HANDLE file = CreateFileW(p.wstring().c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return fail(error, "cannot lock", lockPath);
    OVERLAPPED at{};
    // Without LOCKFILE_FAIL_IMMEDIATELY this waits its turn. The one byte locked need not exist,
    // so an empty file will do.
    if (!LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &at)) {
        fail(error, "cannot lock", lockPath);
        CloseHandle(file);
        return false;
    }
    const bool done = body();
    // Unlocked explicitly, since the system may release a closed handle's lock only some time
    // later.
    UnlockFileEx(file, 0, 1, 0, &at);
    CloseHandle(file);
    return done;
}

}  // namespace platform::files
