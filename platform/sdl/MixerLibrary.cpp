// Loading SDL2_mixer with dlopen, once per process, on the thread that first needs it (the
// deferred open's, in the game).
#include "platform/sdl/MixerLibrary.h"

#include <SDL.h>
#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <set>

#include "platform/sdl/Mixer.h"

namespace platform::audio::mixer {
namespace {

std::string dlReason() {
    const char* reason = dlerror();
    return reason ? reason : "no reason given";
}

// A library file's dynamic section, as far as loadOrder needs it.
struct Dynamic {
    std::vector<std::string> needed;
    bool ownSearchPath = false;  // DT_RUNPATH or DT_RPATH: its needs are searched where it says
};

bool readAt(int fd, void* to, size_t bytes, uint64_t offset, uint64_t fileSize) {
    if (offset > fileSize || bytes > fileSize - offset) return false;
    size_t done = 0;
    while (done < bytes) {
        const ssize_t n = pread(fd, static_cast<char*>(to) + done, bytes - done, static_cast<off_t>(offset + done));
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// The file's dynamic section, when it is a shared object of this process's own kind
// (`machine`); nothing is trusted: every offset and size is checked against the file.
bool readDynamic(const std::string& path, uint16_t machine, Dynamic* out) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct Closer {
        int fd;
        ~Closer() { close(fd); }
    } closer{fd};
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
    const uint64_t size = static_cast<uint64_t>(st.st_size);
    ElfW(Ehdr) header{};
    if (!readAt(fd, &header, sizeof header, 0, size)) return false;
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != (sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32) ||
        header.e_type != ET_DYN || header.e_machine != machine || header.e_phentsize != sizeof(ElfW(Phdr)))
        return false;
    std::vector<ElfW(Phdr)> segments(header.e_phnum);
    if (!readAt(fd, segments.data(), segments.size() * sizeof(ElfW(Phdr)), header.e_phoff, size)) return false;
    // An address in the loaded image to its place in the file.
    auto fileOffset = [&segments](uint64_t address, uint64_t* offset) {
        for (const ElfW(Phdr)& s : segments)
            if (s.p_type == PT_LOAD && address >= s.p_vaddr && address - s.p_vaddr < s.p_filesz) {
                *offset = s.p_offset + (address - s.p_vaddr);
                return true;
            }
        return false;
    };
    constexpr uint64_t kMostBytes = 1u << 20;  // far more than any real section here
    std::vector<ElfW(Dyn)> entries;
    for (const ElfW(Phdr)& s : segments)
        if (s.p_type == PT_DYNAMIC && s.p_filesz <= kMostBytes) {
            entries.resize(s.p_filesz / sizeof(ElfW(Dyn)));
            if (!readAt(fd, entries.data(), entries.size() * sizeof(ElfW(Dyn)), s.p_offset, size)) return false;
        }
    uint64_t strings = 0, stringBytes = 0;
    bool haveStrings = false;
    for (const ElfW(Dyn)& d : entries) {
        if (d.d_tag == DT_NULL) break;
        if (d.d_tag == DT_STRTAB) haveStrings = fileOffset(d.d_un.d_ptr, &strings);
        if (d.d_tag == DT_STRSZ) stringBytes = d.d_un.d_val;
        if (d.d_tag == DT_RUNPATH || d.d_tag == DT_RPATH) out->ownSearchPath = true;
    }
    if (!haveStrings || stringBytes == 0 || stringBytes > kMostBytes) return false;
    std::vector<char> table(stringBytes);
    if (!readAt(fd, table.data(), table.size(), strings, size)) return false;
    table.back() = '\0';
    for (const ElfW(Dyn)& d : entries) {
        if (d.d_tag == DT_NULL) break;
        if (d.d_tag == DT_NEEDED && d.d_un.d_val < stringBytes) out->needed.emplace_back(table.data() + d.d_un.d_val);
    }
    return true;
}

bool alreadyLoaded(const std::string& name) {
    void* handle = dlopen(name.c_str(), RTLD_LAZY | RTLD_NOLOAD);
    if (!handle) return false;
    dlclose(handle);  // RTLD_NOLOAD counted it too
    return true;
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

std::vector<std::string> loadOrder(const char* library) {
    // Where the files are looked for: the dynamic loader's own search comes first with
    // LD_LIBRARY_PATH, then (on every system this game is packaged for) the folder the
    // distribution's SDL came from. The order only decides how the load is split; each
    // library is still loaded by its name, found by the loader's own search.
    std::vector<std::string> folders;
    if (const char* paths = std::getenv("LD_LIBRARY_PATH")) {
        for (const char* p = paths; *p;) {
            const char* end = std::strchr(p, ':');
            const size_t length = end ? static_cast<size_t>(end - p) : std::strlen(p);
            if (length > 0) folders.emplace_back(p, length);
            p += length + (end ? 1 : 0);
        }
    }
    uint16_t machine = EM_NONE;
    Dl_info sdl{};
    if (dladdr(reinterpret_cast<void*>(&SDL_Init), &sdl) && sdl.dli_fname && sdl.dli_fbase) {
        machine = static_cast<const ElfW(Ehdr)*>(sdl.dli_fbase)->e_machine;
        const std::string file = sdl.dli_fname;
        const size_t slash = file.rfind('/');
        if (slash != std::string::npos) folders.push_back(file.substr(0, slash));
    }
    std::vector<std::string> order;
    std::set<std::string> seen;
    // Depth first, each library after what it needs; the depth is bounded by the names seen.
    auto visit = [&](auto& self, const std::string& name) -> void {
        if (!seen.insert(name).second || name.find('/') != std::string::npos || alreadyLoaded(name)) return;
        for (const std::string& folder : folders) {
            Dynamic dynamic;
            if (!readDynamic(folder + "/" + name, machine, &dynamic)) continue;
            if (!dynamic.ownSearchPath)
                for (const std::string& needed : dynamic.needed) self(self, needed);
            break;
        }
        order.push_back(name);
    };
    visit(visit, library);
    return order;
}

void useLibrary(const char* library) {
    Loader& l = loader();
    std::lock_guard<std::mutex> lock(l.mutex);
    if (!l.done) l.library = library;
}

const Functions* functions(std::string* error, const std::function<bool()>& stillWanted) {
    Loader& l = loader();
    std::lock_guard<std::mutex> lock(l.mutex);
    if (!l.done && stillWanted) {
        // What fails to load here is left to the library's own load below, which says why.
        for (const std::string& name : loadOrder(l.library.c_str())) {
            if (!stillWanted()) {
                if (error) *error = "the sound mixer's load was called off";
                return nullptr;
            }
            if (name != l.library) dlopen(name.c_str(), RTLD_LAZY | RTLD_LOCAL);  // kept for the process's life
        }
    }
    if (!l.done) {
        l.functions = load(l.library.c_str(), &l.error);
        l.done = true;
    }
    if (!l.functions && error) *error = l.error;
    return l.functions;
}

}  // namespace platform::audio::mixer
