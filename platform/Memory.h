// Large blocks: the pictures, surfaces and mip levels of a few megabytes each that start-up
// and every scene change allocate. Fresh memory is paid for page by page on first touch, and
// on a virtual machine a megabyte of it can cost a millisecond. The SDL backend maps blocks
// of a megabyte or more on their own, asks the kernel for huge pages there, and keeps a few
// freed blocks to hand out again without touching the kernel; smaller requests go to the C
// library as before. routeLibraryAllocations() sends SDL's own allocations the same way.
#pragma once

#include <cstddef>
#include <new>

namespace platform::memory {

// Zeroed storage for bytes; never null (throws std::bad_alloc like operator new).
void* allocateLarge(std::size_t bytes);
// Takes back what allocateLarge gave, with the same byte count.
void releaseLarge(void* block, std::size_t bytes) noexcept;

// Routes the libraries' allocations (SDL and what it loads pictures with) through the large
// blocks above a megabyte. Called once, before the libraries allocate; later calls do nothing.
void routeLibraryAllocations();

// For the containers that hold texels: std::vector<uint32_t, LargeAllocator<uint32_t>>.
template <class T>
struct LargeAllocator {
    using value_type = T;
    LargeAllocator() = default;
    template <class U>
    LargeAllocator(const LargeAllocator<U>&) noexcept {}
    T* allocate(std::size_t n) {
        if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_alloc();
        return static_cast<T*>(allocateLarge(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept { releaseLarge(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const LargeAllocator<U>&) const noexcept {
        return true;
    }
};

}  // namespace platform::memory
