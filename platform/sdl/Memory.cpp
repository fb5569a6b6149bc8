// Large blocks on Linux: each block of a quarter megabyte or more is a mapping of its own,
// aligned to 2 MiB and, from 2 MiB on, in whole 2 MiB steps, so that the kernel can back it
// with transparent huge pages (one fault clears 2 MiB instead of 512 faults clearing 4 KiB
// each). A block can be faulted in ahead of its use (prepareLarge); it is kept, faulted in, for
// the allocation it was made for until the frame ends (handBackKept). A freed block goes back
// to the system at once: kept for handing out again, the freed textures of a scene stayed
// resident through the whole next scene (some 20 MB of a 95 MB peak), and handing out fresh
// huge pages cost no measurable time against clearing kept ones. Under the sanitizers
// everything stays with the C library, so that their checks still see every block.
#include "platform/Memory.h"

#include <SDL.h>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define MIMOSA_LARGE_BLOCKS_MAPPED 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define MIMOSA_LARGE_BLOCKS_MAPPED 0
#endif
#endif
#ifndef MIMOSA_LARGE_BLOCKS_MAPPED
#define MIMOSA_LARGE_BLOCKS_MAPPED 1
#endif

namespace platform::memory {
namespace {

constexpr std::size_t kLibraryMmapThreshold = std::size_t{256} << 10;

#if MIMOSA_LARGE_BLOCKS_MAPPED

constexpr std::size_t kLarge = std::size_t{256} << 10;  // from here on, a block of its own
constexpr std::size_t kStep = std::size_t{2} << 20;     // a huge page, and every block's alignment
constexpr std::size_t kFine = kLarge;                   // the step of blocks under a huge page
// The block's size sits in front of what the caller gets, which keeps SDL's 64-byte
// alignment; the offset also tells a block of ours from the C library's at a glance.
constexpr std::size_t kHeader = 64;
constexpr std::size_t kKeptBlocks = 16;
constexpr std::size_t kKeptBytes = std::size_t{64} << 20;

struct Blocks {
    std::mutex mutex;
    std::vector<char*> live;  // every block handed out, by its start
    std::vector<char*> kept;  // prepared blocks, mapped and faulted in, not handed out yet
    std::size_t keptBytes = 0;
};

Blocks& blocks() {
    static Blocks* b = new Blocks;  // never destroyed: the libraries free at exit too
    return *b;
}

std::size_t spanOf(const char* start) {
    std::size_t span;
    std::memcpy(&span, start, sizeof span);
    return span;
}

char* mapSpan(std::size_t span) {
    // Mapped one step larger, then trimmed to an aligned span.
    void* raw = mmap(nullptr, span + kStep, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) return nullptr;
    const auto first = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t aligned = (first + kStep - 1) & ~(std::uintptr_t{kStep} - 1);
    if (aligned > first) munmap(raw, aligned - first);
    const std::uintptr_t end = first + span + kStep;
    if (end > aligned + span) munmap(reinterpret_cast<void*>(aligned + span), end - (aligned + span));
    if (span >= kStep) madvise(reinterpret_cast<void*>(aligned), span, MADV_HUGEPAGE);  // a hint: 4 KiB pages otherwise
    return reinterpret_cast<char*>(aligned);
}

// The mapping a block of bytes takes, its header included; zero when no mapping can hold it.
std::size_t spanFor(std::size_t bytes) {
    if (bytes > static_cast<std::size_t>(-1) - kHeader - kStep) return 0;
    // In steps of a quarter megabyte: the whole huge pages of a large block are huge pages,
    // and its tail is small ones. Rounded up to a whole huge page, a picture of a power-of-two
    // size (whose header tips it over) would take half as much again.
    const std::size_t need = bytes + kHeader;
    return (need + kFine - 1) / kFine * kFine;
}

// Keeps a prepared block for take() to hand out; false when the cache is full.
bool keep(Blocks& b, char* start, std::size_t span) {
    if (b.kept.size() >= kKeptBlocks || b.keptBytes + span > kKeptBytes) return false;
    b.kept.push_back(start);
    b.keptBytes += span;
    return true;
}

// Zeroed (fresh mappings and prepared blocks are never written); null when the system has no
// memory left.
void* take(std::size_t bytes) {
    const std::size_t span = spanFor(bytes);
    if (span == 0) return nullptr;
    Blocks& b = blocks();
    char* start = nullptr;
    {
        std::lock_guard<std::mutex> lock(b.mutex);
        // The smallest kept block that fits without wasting more than a quarter of it.
        auto best = b.kept.end();
        for (auto it = b.kept.begin(); it != b.kept.end(); ++it) {
            const std::size_t s = spanOf(*it);
            if (s >= span && s <= span + span / 4 && (best == b.kept.end() || s < spanOf(*best))) best = it;
        }
        if (best != b.kept.end()) {
            start = *best;
            b.keptBytes -= spanOf(start);
            b.kept.erase(best);
            b.live.push_back(start);
        }
    }
    if (start) return start + kHeader;
    start = mapSpan(span);
    if (!start) return nullptr;
    std::memcpy(start, &span, sizeof span);
    std::lock_guard<std::mutex> lock(b.mutex);
    b.live.push_back(start);
    return start + kHeader;
}

// True when p is a block take() handed out and not yet given back.
bool owns(const void* p) {
    if ((reinterpret_cast<std::uintptr_t>(p) & (kStep - 1)) != kHeader) return false;
    Blocks& b = blocks();
    const char* start = static_cast<const char*>(p) - kHeader;
    std::lock_guard<std::mutex> lock(b.mutex);
    return std::find(b.live.begin(), b.live.end(), start) != b.live.end();
}

void giveBack(void* p) {
    char* start = static_cast<char*>(p) - kHeader;
    const std::size_t span = spanOf(start);
    Blocks& b = blocks();
    {
        std::lock_guard<std::mutex> lock(b.mutex);
        b.live.erase(std::find(b.live.begin(), b.live.end(), start));
    }
    munmap(start, span);
}

void prepare(std::size_t bytes) {
    const std::size_t span = spanFor(bytes);
    if (bytes < kLarge || span == 0) return;
    char* start = mapSpan(span);
    if (!start) return;
    // Faulted in without writing (older kernels lack the call: zeros written instead).
    if (madvise(start, span, MADV_POPULATE_WRITE) != 0) std::memset(start, 0, span);
    std::memcpy(start, &span, sizeof span);
    Blocks& b = blocks();
    {
        std::lock_guard<std::mutex> lock(b.mutex);
        if (keep(b, start, span)) return;
    }
    munmap(start, span);
}

void handBack() {
    std::vector<char*> kept;
    Blocks& b = blocks();
    {
        std::lock_guard<std::mutex> lock(b.mutex);
        if (b.kept.empty()) return;
        kept.swap(b.kept);
        b.keptBytes = 0;
    }
    for (char* start : kept) munmap(start, spanOf(start));
}

void* SDLCALL libraryMalloc(std::size_t n) { return n >= kLarge ? take(n) : std::malloc(n); }

void* SDLCALL libraryCalloc(std::size_t count, std::size_t size) {
    if (size != 0 && count > static_cast<std::size_t>(-1) / size) return nullptr;
    return count * size >= kLarge ? take(count * size) : std::calloc(count, size);
}

void* SDLCALL libraryRealloc(void* p, std::size_t n) {
    if (!p) return libraryMalloc(n);
    if (owns(p)) {
        const std::size_t capacity = spanOf(static_cast<char*>(p) - kHeader) - kHeader;
        if (n <= capacity && n >= kLarge) return p;
        void* moved = libraryMalloc(std::max<std::size_t>(n, 1));
        if (!moved) return nullptr;
        std::memcpy(moved, p, std::min(n, capacity));
        giveBack(p);
        return moved;
    }
    if (n < kLarge) return std::realloc(p, n);
    void* moved = take(n);
    if (!moved) return nullptr;
    std::memcpy(moved, p, std::min(n, malloc_usable_size(p)));
    std::free(p);
    return moved;
}

void SDLCALL libraryFree(void* p) {
    if (!p) return;
    if (owns(p)) giveBack(p);
    else std::free(p);
}

#endif  // MIMOSA_LARGE_BLOCKS_MAPPED

}  // namespace

void* allocateLarge(std::size_t bytes) {
#if MIMOSA_LARGE_BLOCKS_MAPPED
    void* p = bytes >= kLarge ? take(bytes) : std::calloc(std::max<std::size_t>(bytes, 1), 1);
#else
    void* p = std::calloc(std::max<std::size_t>(bytes, 1), 1);
#endif
    if (!p) throw std::bad_alloc();
    return p;
}

void releaseLarge(void* block, std::size_t bytes) noexcept {
    if (!block) return;
#if MIMOSA_LARGE_BLOCKS_MAPPED
    if (bytes >= kLarge) {
        giveBack(block);
        return;
    }
#else
    (void)bytes;
#endif
    std::free(block);
}

void releaseTail(void* block, std::size_t bytes, std::size_t keptBytes) noexcept {
#if MIMOSA_LARGE_BLOCKS_MAPPED
    if (!block || bytes < kLarge || keptBytes >= bytes) return;
    // The mapping runs to the block's span, past bytes; what follows the kept bytes' last page goes.
    char* start = static_cast<char*>(block) - kHeader;
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const std::uintptr_t from = (reinterpret_cast<std::uintptr_t>(block) + keptBytes + page - 1) & ~(page - 1);
    const std::uintptr_t end = reinterpret_cast<std::uintptr_t>(start) + spanOf(start);
    if (from < end) madvise(reinterpret_cast<void*>(from), end - from, MADV_DONTNEED);
#else
    (void)block, (void)bytes, (void)keptBytes;
#endif
}

void prepareLarge(std::size_t bytes) noexcept {
#if MIMOSA_LARGE_BLOCKS_MAPPED
    prepare(bytes);
#else
    (void)bytes;
#endif
}

void handBackKept() noexcept {
#if MIMOSA_LARGE_BLOCKS_MAPPED
    handBack();
#endif
}

void routeLibraryAllocations() {
#if defined(__GLIBC__)
    static std::once_flag tuned;
    std::call_once(tuned, [] {
        // Set before the first thread: every thread that allocates (the picture decoders,
        // the music loader, the screenshot writers) would otherwise get an arena of its own,
        // which keeps what it freed; two arenas hold a 3,000-frame game with screenshots to
        // some 95 MB where a dozen took 110. Blocks from a quarter megabyte on are mapped on
        // their own and unmapped when freed, and a heap hands back what it frees past 1 MiB,
        // instead of the thresholds growing with every large block freed.
        mallopt(M_ARENA_MAX, 2);
        mallopt(M_MMAP_THRESHOLD, static_cast<int>(kLibraryMmapThreshold));
        mallopt(M_TRIM_THRESHOLD, 1 << 20);
    });
#endif
#if MIMOSA_LARGE_BLOCKS_MAPPED
    static std::once_flag once;
    std::call_once(once, [] { SDL_SetMemoryFunctions(libraryMalloc, libraryCalloc, libraryRealloc, libraryFree); });
#endif
}

}  // namespace platform::memory
