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

namespace {

// Every byte to fd, through interrupted and partial writes: 0, or the errno of the write
// that failed.
int writeAll(int fd, const std::string& bytes) {
    size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        written += static_cast<size_t>(n);
    }
    return 0;
}

// A device or a pipe (/dev/stdout, /dev/full) is written where it is, with every write and the
// close checked: renaming over it would put a plain file in its place.
bool writeInPlace(const std::string& path, const std::string& bytes, std::string* error) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return fail(error, "cannot write", path, errno);
    if (const int code = writeAll(fd, bytes)) {
        ::close(fd);
        return fail(error, "cannot write", path, code);
    }
    if (::close(fd) != 0) return fail(error, "cannot write", path, errno);
    return true;
}

}  // namespace

bool replaceFile(const std::string& path, const std::string& bytes, std::string* error) {
    std::filesystem::path target(path);
    std::error_code ec;
    // A link is followed: the file it names is replaced and the link stays.
    if (std::filesystem::is_symlink(std::filesystem::symlink_status(target, ec))) {
        const std::filesystem::path resolved = std::filesystem::canonical(target, ec);
        if (ec) return fail(error, "cannot write", path, ec.value());
        target = resolved;
    }
    const std::filesystem::file_status status = std::filesystem::status(target, ec);
    if (std::filesystem::is_directory(status)) {
        if (error) *error = "cannot write " + path + ": is a folder";
        return false;
    }
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
        return writeInPlace(target.string(), bytes, error);

    const std::filesystem::path folder = target.parent_path().empty() ? "." : target.parent_path();
    std::filesystem::create_directories(folder, ec);
    if (ec) return fail(error, "cannot create the folder", folder.string(), ec.value());

    const std::string temporary = target.string() + ".tmp";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return fail(error, "cannot write", path, errno);
    if (const int code = writeAll(fd, bytes)) {
        ::close(fd);
        ::unlink(temporary.c_str());
        return fail(error, "cannot write", path, code);
    }
    // The data must be on the disk before the name points at it, or a crash after the rename
    // could leave an empty file under the old name.
    if (::fsync(fd) != 0) {
        const int code = errno;
        ::close(fd);
        ::unlink(temporary.c_str());
        return fail(error, "cannot write", path, code);
    }
    if (::close(fd) != 0) {
        const int code = errno;
        ::unlink(temporary.c_str());
        return fail(error, "cannot write", path, code);
    }
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        const int code = errno;
        ::unlink(temporary.c_str());
        return fail(error, "cannot write", path, code);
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
