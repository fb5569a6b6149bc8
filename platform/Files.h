// The user's data folder and a file replacement that never leaves a half-written file in
// place: what the game keeps between runs and every file the tools write go through here.
// Built on POSIX in sdl/Files.cpp, on Win32 in win32/Files.cpp.
#pragma once

#include <string>

namespace platform::files {

// The folder for the user's data of `app`: $XDG_DATA_HOME/app when that is set and absolute,
// otherwise $HOME/.local/share/app (on Windows %APPDATA%\app). Empty, with *error saying why,
// when neither is known.
// The folder is not created here.
std::string userDataFolder(const std::string& app, std::string* error);

// Replaces the file at `path` with `bytes`: creates the folders up to it, writes
// path + ".tmp", flushes it to the disk, renames it over `path` and flushes the folder. A run
// killed at any point leaves either the old file or the new one, whole. False, with *error
// naming the file and the reason ("cannot write PATH: No space left on device", "... is a
// folder"), when any step fails; the old file is then left as it was. A link is followed, so
// the file it names is replaced; a device or pipe already at `path` (/dev/stdout) is written
// in place, with every write and the close checked.
bool replaceFile(const std::string& path, const std::string& bytes, std::string* error);

}  // namespace platform::files
