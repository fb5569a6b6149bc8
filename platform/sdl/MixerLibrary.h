// SDL2_mixer, loaded at run time instead of linked: the library and what it pulls in (synth,
// tracker and codec libraries) take milliseconds to load and relocate, which the first frame
// need not wait for. The table of its calls is in Mixer.h; this header keeps clear of SDL.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace platform::audio::mixer {

struct Functions;  // one pointer per mixer call the output makes (Mixer.h)

inline constexpr char kLibrary[] = "libSDL2_mixer-2.0.so.0";

// Loads the library named and looks up every call of the table, on the calling thread. Null
// when either fails, with error naming the library and saying dlerror()'s reason. The library
// and the table stay for the process's life.
const Functions* load(const char* library, std::string* error);

// Names the library the process's mixer is loaded from (kLibrary unless named): for tests
// of a missing one. Only a call before the first use of functions() counts.
void useLibrary(const char* library);

// The libraries a load of `library` (a bare name, as dlopen searches it) would add to the
// process, each after those it needs, the library last. Read from the files' dynamic sections,
// found in LD_LIBRARY_PATH's folders and the one the process's SDL came from; a library found
// in none of them, or one with its own search path, is listed without what it needs (its own
// load brings that). Libraries already loaded are left out, and so is what they need.
std::vector<std::string> loadOrder(const char* library);

// The process's mixer, loaded on the calling thread by the first call. Null, with the reason
// in error, when it cannot be loaded; the answer is kept, so the load is tried once per
// process. With stillWanted, the libraries the mixer needs are loaded one at a time in
// loadOrder's order, and stillWanted is asked before each: once it says no, the load stops
// there (a dlopen cannot be interrupted, so a quit waits for one library, not for all of
// them), functions() returns null with error saying so, and a later call carries on.
const Functions* functions(std::string* error, const std::function<bool()>& stillWanted = {});

}  // namespace platform::audio::mixer
