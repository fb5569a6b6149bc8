// The user's data folder and a file replacement that never leaves a half-written file in
// place: what the game keeps between runs and every file the tools write go through here.
// Built on POSIX in sdl/Files.cpp, on Win32 in win32/Files.cpp.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace platform::files {

// The folder for the user's data of `app`: $XDG_DATA_HOME/app when that is set and absolute,
// otherwise $HOME/.local/share/app (on Windows %APPDATA%\app). Empty, with *error saying why,
// when neither is known.
// The folder is not created here.
std::string userDataFolder(const std::string& app, std::string* error);
// The same for what `app` keeps only to be quicker, which may be deleted at any time:
// $XDG_CACHE_HOME/app, otherwise $HOME/.cache/app (on Windows %LOCALAPPDATA%\app).
std::string userCacheFolder(const std::string& app, std::string* error);

// Replaces the file at `path` with `bytes`: creates the folders up to it, writes a
// temporary file of a name no other writer uses beside it (made new, never through a link
// already there), flushes it to the disk, renames it over `path` and flushes the folder. A run
// killed at any point leaves either the old file or the new one, whole. False, with *error
// naming the file and the reason ("cannot write PATH: No space left on device", "... is a
// folder"), when any step fails; the old file is then left as it was. A link is followed, so
// the file it names is replaced; a device or pipe already at `path` (/dev/stdout) is written
// in place, with every write and the close checked.
bool replaceFile(const std::string& path, const std::string& bytes, std::string* error);

// What reading a small file found.
enum class SmallFile { Read, Missing, NotRegular, TooLarge, Unreadable };

// Reads the file at `path` whole into *bytes when it is a regular file of at most `most`
// bytes. Anything else (a FIFO, a device, a folder) is refused before it is opened for
// reading, so nothing waits on it. *error says why for every outcome but Read.
SmallFile readSmallFile(const std::string& path, size_t most, std::string* bytes, std::string* error);

// Renames the file at `path` to path + ".broken", or ".broken.2", ".broken.3"... when that is
// taken: nothing is overwritten. The new name in *aside; false, with *error, when it fails.
bool keepAside(const std::string& path, std::string* aside, std::string* error);

// Runs body while this process holds an exclusive lock on the file at lockPath (created as
// needed, never through a link); another process locking the same path waits until body is
// done. False, with *error, when the lock cannot be had; otherwise body's result.
bool withExclusiveLock(const std::string& lockPath, const std::function<bool()>& body, std::string* error);

// Runs then once the data file at path has come: at once on every system but the browser,
// whose page brings the second part of its data after the first frame. There it runs from the
// event pump (pumpEvents) once the file is there, or once all the data has come without it,
// so that the caller meets a file that is missing for good as it would anywhere else.
void whenThere(const std::string& path, std::function<void()> then);

}  // namespace platform::files
