// SDL2_mixer, loaded at run time instead of linked: the library and what it pulls in (synth,
// tracker and codec libraries) take milliseconds to load and relocate, which the first frame
// need not wait for. The table of its calls is in Mixer.h; this header keeps clear of SDL.
#pragma once

#include <string>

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

// The process's mixer, loaded on the calling thread by the first call. Null, with the reason
// in error, when it cannot be loaded; the answer is kept, so the load is tried once per
// process.
const Functions* functions(std::string* error);

}  // namespace platform::audio::mixer
