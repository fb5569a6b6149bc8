// The user's data folder after the XDG base directories, and file replacement by write,
// fsync and rename.
#include "platform/Files.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>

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

std::string userCacheFolder(const std::string& app, std::string* error) {
    const char* xdg = std::getenv("XDG_CACHE_HOME");
    if (xdg && xdg[0] == '/') return (std::filesystem::path(xdg) / app).string();
    const char* home = std::getenv("HOME");
    if (home && home[0] != '\0') return (std::filesystem::path(home) / ".cache" / app).string();
    if (error) *error = "neither XDG_CACHE_HOME nor HOME is set";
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

    // A name of this process's own, made new: a link or a file someone put there is never
    // written through, and two writers at once never share a temporary file.
    static std::atomic<unsigned> serial{0};
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = target.string() + ".tmp." + std::to_string(::getpid()) + "." + std::to_string(serial++);
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0 && errno != EEXIST) break;
    }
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

SmallFile readSmallFile(const std::string& path, size_t most, std::string* bytes, std::string* error) {
    bytes->clear();
    // Opened without waiting (a FIFO's open would wait for a writer) and read only once it
    // is known to be a regular file.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int code = errno;
        if (error) *error = std::strerror(code);
        if (code == ENOENT) return SmallFile::Missing;
        struct stat st {};
        if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
            if (error) *error = S_ISDIR(st.st_mode) ? "is a folder" : "is not a regular file";
            return SmallFile::NotRegular;
        }
        return SmallFile::Unreadable;
    }
    struct stat st {};
    SmallFile found = SmallFile::Read;
    if (::fstat(fd, &st) != 0) {
        if (error) *error = std::strerror(errno);
        found = SmallFile::Unreadable;
    } else if (!S_ISREG(st.st_mode)) {
        if (error) *error = S_ISDIR(st.st_mode) ? "is a folder" : "is not a regular file";
        found = SmallFile::NotRegular;
    } else if (static_cast<unsigned long long>(st.st_size) > most) {
        if (error) *error = std::to_string(st.st_size) + " bytes is too large";
        found = SmallFile::TooLarge;
    } else {
        char buffer[4096];
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                if (error) *error = std::strerror(errno);
                found = SmallFile::Unreadable;
                break;
            }
            if (n == 0) break;
            bytes->append(buffer, static_cast<size_t>(n));
            if (bytes->size() > most) {  // it grew while being read
                if (error) *error = "more than " + std::to_string(most) + " bytes is too large";
                found = SmallFile::TooLarge;
                break;
            }
        }
    }
    ::close(fd);
    if (found != SmallFile::Read) bytes->clear();
    return found;
}

bool keepAside(const std::string& path, std::string* aside, std::string* error) {
    for (int n = 1; n < 1000; ++n) {
        const std::string name = path + ".broken" + (n == 1 ? std::string() : "." + std::to_string(n));
#ifdef RENAME_NOREPLACE
        if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, name.c_str(), RENAME_NOREPLACE) == 0) {
            *aside = name;
            return true;
        }
        if (errno == EEXIST) continue;
#else
        // No renameat2 (the browser build's in-memory files, which its one thread alone
        // touches): a name free now is still free at the rename.
        struct stat taken {};
        if (::lstat(name.c_str(), &taken) == 0) continue;
        if (::rename(path.c_str(), name.c_str()) == 0) {
            *aside = name;
            return true;
        }
#endif
        if (errno == EINVAL) {  // a file system without the flag: a new name, then the old one gone
            if (::link(path.c_str(), name.c_str()) == 0) {
                ::unlink(path.c_str());
                *aside = name;
                return true;
            }
            if (errno == EEXIST) continue;
        }
        return fail(error, "cannot rename", path, errno);
    }
    if (error) *error = "cannot rename " + path + ": every .broken name up to 999 is taken";
    return false;
}

bool withExclusiveLock(const std::string& lockPath, const std::function<bool()>& body, std::string* error) {
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::path(lockPath).parent_path();
    if (!folder.empty()) std::filesystem::create_directories(folder, ec);
    const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return fail(error, "cannot lock", lockPath, errno);
    while (::flock(fd, LOCK_EX) != 0) {
        if (errno == EINTR) continue;
        const int code = errno;
        ::close(fd);
        return fail(error, "cannot lock", lockPath, code);
    }
    const bool done = body();
    ::close(fd);  // and the lock with it
    return done;
}

}  // namespace platform::files
