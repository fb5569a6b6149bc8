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

// Starts loading the process's mixer on a thread of its own (kLibrary unless named). Only the
// first start or use counts: a library already loading or loaded is kept.
void startLoading(const char* library = kLibrary);

// The process's mixer: waits for the load startLoading began, or loads kLibrary on the calling
// thread when none began. Null, with the reason in error, when it cannot be loaded; the answer
// is kept, so the load is tried once per process.
const Functions* functions(std::string* error);

// Waits for a load under way to end and joins its thread; shut-down leaves none running.
void finishLoading();

}  // namespace platform::audio::mixer
