// Loading SDL2_mixer with dlopen, once per process, on a thread of its own when start-up asks
// for it. Only dlopen and dlsym run on that thread (no SDL call), so it needs no SDL thread
// and has nothing to do with SDL's own start and quit.
#include "platform/sdl/MixerLibrary.h"

#include <dlfcn.h>

#include <condition_variable>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/sdl/Mixer.h"

namespace platform::audio::mixer {
namespace {

std::string dlReason() {
    const char* reason = dlerror();
    return reason ? reason : "no reason given";
}

// The process's load: Idle until started or used, then Loading (on thread) or Done for good.
struct Loader {
    enum class Stage { Idle, Loading, Done };
    std::mutex mutex;
    std::condition_variable done;
    Stage stage = Stage::Idle;
    std::thread thread;
    const Functions* functions = nullptr;
    std::string error;

    // A process that exits without shutDown still waits for the thread here, rather than
    // ending with it running (or in std::terminate).
    ~Loader() {
        if (thread.joinable()) thread.join();
    }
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

void startLoading(const char* library) {
    Loader& l = loader();
    std::lock_guard<std::mutex> lock(l.mutex);
    if (l.stage != Loader::Stage::Idle) return;
    try {
        l.thread = std::thread([&l, name = std::string(library)] {
            std::string error;
            const Functions* functions = load(name.c_str(), &error);
            std::lock_guard<std::mutex> lock(l.mutex);
            l.functions = functions;
            l.error = std::move(error);
            l.stage = Loader::Stage::Done;
            l.done.notify_all();
        });
    } catch (const std::system_error&) {
        return;  // no thread to be had: the first use loads it instead
    }
    l.stage = Loader::Stage::Loading;
}

const Functions* functions(std::string* error) {
    Loader& l = loader();
    std::unique_lock<std::mutex> lock(l.mutex);
    if (l.stage == Loader::Stage::Idle) {
        l.functions = load(kLibrary, &l.error);
        l.stage = Loader::Stage::Done;
    }
    l.done.wait(lock, [&l] { return l.stage == Loader::Stage::Done; });
    if (!l.functions && error) *error = l.error;
    return l.functions;
}

void finishLoading() {
    Loader& l = loader();
    std::thread thread;
    {
        std::unique_lock<std::mutex> lock(l.mutex);
        l.done.wait(lock, [&l] { return l.stage != Loader::Stage::Loading; });
        thread = std::move(l.thread);
    }
    if (thread.joinable()) thread.join();
}

}  // namespace platform::audio::mixer
