// The user's data folder after the XDG base directories, and file replacement by write,
// fsync and rename.
#include "platform/Files.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <unistd.h>

namespace platform::files {

namespace {

bool fail(std::string* error, const std::string& what, const std::string& path, int code) {
    if (error) *error = what + " " + path + ": " + std::strerror(code);
    return false;
}

}  // namespace

std::string userDataFolder(const std::string& app, std::string* error) {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // The base directory rules ignore a relative value.
    if (xdg && xdg[0] == '/') return (std::filesystem::path(xdg) / app).string();
    const char* home = std::getenv("HOME");
    if (home && home[0] != '\0') return (std::filesystem::path(home) / ".local" / "share" / app).string();
    if (error) *error = "neither XDG_DATA_HOME nor HOME is set";
    return {};
}

bool replaceFile(const std::string& path, const std::string& bytes, std::string* error) {
    const std::filesystem::path target(path);
    const std::filesystem::path folder = target.parent_path().empty() ? "." : target.parent_path();
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) return fail(error, "cannot create the folder", folder.string(), ec.value());

    const std::string temporary = path + ".tmp";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return fail(error, "cannot create", temporary, errno);
    size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int code = errno;
            ::close(fd);
            ::unlink(temporary.c_str());
            return fail(error, "cannot write", temporary, code);
        }
        written += static_cast<size_t>(n);
    }
    // The data must be on the disk before the name points at it, or a crash after the rename
    // could leave an empty file under the old name.
    if (::fsync(fd) != 0) {
        const int code = errno;
        ::close(fd);
        ::unlink(temporary.c_str());
        return fail(error, "cannot flush", temporary, code);
    }
    if (::close(fd) != 0) {
        const int code = errno;
        ::unlink(temporary.c_str());
        return fail(error, "cannot close", temporary, code);
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        const int code = errno;
        ::unlink(temporary.c_str());
        return fail(error, "cannot rename " + temporary + " to", path, code);
    }
    // Makes the rename itself durable; a folder that cannot be opened or flushed still holds
    // the new file, so this is not a failure.
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

}  // namespace platform::files
