// Loading SDL2_mixer with dlopen, once per process, on the thread that first needs it (the
// deferred open's, in the game).
#include "platform/sdl/MixerLibrary.h"

#include <dlfcn.h>

#include <map>
#include <mutex>

#include "platform/sdl/Mixer.h"

namespace platform::audio::mixer {
namespace {

std::string dlReason() {
    const char* reason = dlerror();
    return reason ? reason : "no reason given";
}

// The process's load, made once by its first use.
struct Loader {
    std::mutex mutex;
    bool done = false;
    std::string library = kLibrary;
    const Functions* functions = nullptr;
    std::string error;
};

Loader& loader() {
    static Loader l;
    return l;
}

// Every table filled so far, by the library's handle. Neither a library nor its table is ever
// let go (not even by exit's destructors), so a table stays valid for any thread to the end,
// and loading one library twice gives the same table.
std::mutex tablesMutex;
std::map<void*, Functions>& tables() {
    static auto* t = new std::map<void*, Functions>;
    return *t;
}

}  // namespace

const Functions* load(const char* library, std::string* error) {
    // Lazy binding: RTLD_NOW would also bind every call of the mixer's own dependencies (some
    // thousands) under the loader's locks; the calls the table needs are looked up below
    // either way, so a library without one still fails here.
    void* handle = dlopen(library, RTLD_LAZY | RTLD_LOCAL);
    if (!handle) {
        if (error) *error = std::string("cannot load the sound mixer ") + library + ": " + dlReason();
        return nullptr;
    }
    Functions table;
    std::string missing;
    // dlsym's void* becomes each pointer's own type; POSIX guarantees the conversion.
#define MIMOSA_MIXER_LOOKUP(name)                                                     \
    if (missing.empty()) {                                                            \
        dlerror();                                                                    \
        table.name = reinterpret_cast<decltype(table.name)>(dlsym(handle, "Mix_" #name)); \
        if (!table.name) missing = std::string("Mix_" #name ": ") + dlReason();       \
    }
    MIMOSA_MIXER_FUNCTIONS(MIMOSA_MIXER_LOOKUP)
#undef MIMOSA_MIXER_LOOKUP
    if (!missing.empty()) {
        dlclose(handle);
        if (error) *error = std::string("the sound mixer ") + library + " lacks " + missing;
        return nullptr;
    }
    std::lock_guard<std::mutex> lock(tablesMutex);
    auto [entry, added] = tables().emplace(handle, table);
    if (!added) dlclose(handle);  // dlopen counted this load; one count keeps it loaded
    return &entry->second;
}

void useLibrary(const char* library) {
    Loader& l = loader();
    std::lock_guard<std::mutex> lock(l.mutex);
    if (!l.done) l.library = library;
}

const Functions* functions(std::string* error) {
    Loader& l = loader();
    std::lock_guard<std::mutex> lock(l.mutex);
    if (!l.done) {
        l.functions = load(l.library.c_str(), &l.error);
        l.done = true;
    }
    if (!l.functions && error) *error = l.error;
    return l.functions;
}

}  // namespace platform::audio::mixer
