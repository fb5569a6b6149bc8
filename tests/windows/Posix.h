// Force-included into the Windows test build: the POSIX environment calls the shared test
// support makes, on the C run-time's own functions.
#pragma once

#include <process.h>
#include <stdlib.h>

inline int setenv(const char* name, const char* value, int /*overwrite*/) { return _putenv_s(name, value); }
// An empty value removes the variable.
inline int unsetenv(const char* name) { return _putenv_s(name, ""); }
// A path's native text is wide on Windows.
inline int setenv(const char* name, const wchar_t* value, int /*overwrite*/) {
    wchar_t wide[256] = {};
    for (size_t i = 0; name[i] && i + 1 < 256; ++i) wide[i] = static_cast<unsigned char>(name[i]);
    return _wputenv_s(wide, value);
}
