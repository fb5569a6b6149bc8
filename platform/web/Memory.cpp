// Large blocks in the page: one linear memory that only grows, with no pages to map or fault
// in ahead, so a block is the C library's zeroed allocation and a hint does nothing.
#include "platform/Memory.h"

#include <cstdlib>

namespace platform::memory {

void* allocateLarge(std::size_t bytes) {
    void* block = std::calloc(1, bytes ? bytes : 1);
    if (!block) throw std::bad_alloc();
    return block;
}

void releaseLarge(void* block, std::size_t bytes) noexcept {
    (void)bytes;
    std::free(block);
}

void releaseTail(void* block, std::size_t bytes, std::size_t keptBytes) noexcept { (void)block, (void)bytes, (void)keptBytes; }

void prepareLarge(std::size_t bytes) noexcept { (void)bytes; }

void handBackKept() noexcept {}

void routeLibraryAllocations() {}

}  // namespace platform::memory
