// Checked, all-or-nothing file writing with the C library and std::filesystem.
#include "platform/File.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <system_error>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace platform {
namespace {

namespace fs = std::filesystem;

bool fail(const std::string& path, const std::string& reason, std::string* error) {
    if (error) *error = "cannot write " + path + ": " + reason;
    return false;
}

// Writes and closes, checking both: a full disk often shows only at the flush or the close.
// errno is the reason when it returns false.
bool writeAndClose(std::FILE* f, const void* data, size_t size) {
    bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
    int saved = ok ? 0 : errno;
    if (ok && std::fflush(f) != 0) {
        ok = false;
        saved = errno;
    }
#ifndef _WIN32
    // On disk before the rename makes it the file, so that a crash cannot leave an empty one.
    if (ok && fsync(fileno(f)) != 0 && errno != EINVAL && errno != EROFS) {
        ok = false;
        saved = errno;
    }
#endif
    if (std::fclose(f) != 0 && ok) {
        ok = false;
        saved = errno;
    }
    errno = saved;
    return ok;
}

}  // namespace

bool writeFileSafely(const std::string& path, const void* data, size_t size, std::string* error) {
    std::error_code ec;
    fs::path target = path;
    // A link is followed, so the file it names is replaced and the link stays.
    if (fs::is_symlink(fs::symlink_status(target, ec))) {
        const fs::path resolved = fs::canonical(target, ec);
        if (ec) return fail(path, ec.message(), error);
        target = resolved;
    }
    const fs::file_status status = fs::status(target, ec);
    if (fs::is_directory(status)) return fail(path, "is a folder", error);

    if (fs::exists(status) && !fs::is_regular_file(status)) {
        // Renaming over a device or a pipe would replace it with a plain file.
        std::FILE* f = std::fopen(target.string().c_str(), "wb");
        if (!f || !writeAndClose(f, data, size)) return fail(path, std::strerror(errno), error);
        return true;
    }

    // A hidden name beside the target, so that the rename stays on one file system.
    std::random_device seed;
    std::mt19937 random(seed());
    fs::path temp;
    std::FILE* f = nullptr;
    for (int attempt = 0; attempt < 16 && !f; ++attempt) {
        temp = target.parent_path() /
               ("." + target.filename().string() + "." + std::to_string(random() % 1000000) + ".tmp");
        f = std::fopen(temp.string().c_str(), "wbx");
        if (!f && errno != EEXIST) break;
    }
    if (!f) return fail(path, std::strerror(errno), error);
    if (!writeAndClose(f, data, size)) {
        const int saved = errno;
        fs::remove(temp, ec);
        return fail(path, std::strerror(saved), error);
    }
    fs::rename(temp, target, ec);
    if (ec) {
        std::error_code ignored;
        fs::remove(temp, ignored);
        return fail(path, ec.message(), error);
    }
    return true;
}

}  // namespace platform
