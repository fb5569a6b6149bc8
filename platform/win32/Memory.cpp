// Large blocks on Windows: the C library's heap, which takes its big blocks from VirtualAlloc
// already; Direct3D keeps the textures' own copies.
#include "platform/Memory.h"

#include <algorithm>
#include <cstdlib>

namespace platform::memory {

void* allocateLarge(std::size_t bytes) {
    void* p = std::calloc(std::max<std::size_t>(bytes, 1), 1);
    if (!p) throw std::bad_alloc();
    return p;
}

void releaseLarge(void* block, std::size_t) noexcept { std::free(block); }

void releaseTail(void*, std::size_t, std::size_t) noexcept {}

void prepareLarge(std::size_t) noexcept {}

void handBackKept() noexcept {}

void routeLibraryAllocations() {}

}  // namespace platform::memory
