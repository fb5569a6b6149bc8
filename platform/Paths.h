// Where the running program lives, so that it can find the data installed or staged beside it
// whatever the working folder. One implementation per backend (sdl/, win32/).
#pragma once

#include <filesystem>

namespace platform {

// The folder holding the running executable; empty when the system cannot tell.
std::filesystem::path executableFolder();

}  // namespace platform
