// Large blocks: the pictures, surfaces and mip levels of up to a few megabytes each that
// start-up and every scene change allocate. Fresh memory is paid for page by page on first
// touch, and on a virtual machine a megabyte of it can cost a millisecond. A backend may map
// blocks of a quarter megabyte or more on their own, ask for huge pages from 2 MiB on and fault
// in a block ahead of the allocation it is for; smaller requests go to the C library.
// routeLibraryAllocations() sends the libraries' own allocations the same way.
#pragma once

#include <cstddef>
#include <new>
#include <utility>

namespace platform::memory {

// Zeroed storage for bytes; never null (throws std::bad_alloc like operator new).
void* allocateLarge(std::size_t bytes);
// Takes back what allocateLarge gave, with the same byte count.
void releaseLarge(void* block, std::size_t bytes) noexcept;

// Gives the system back the pages of a block from allocateLarge (of bytes) that lie wholly past
// its first keptBytes; they read as zero from then on. For a block whose end turned out not to
// be needed after it was written, such as a conversion's work that ended smaller. A backend
// may do nothing here.
void releaseTail(void* block, std::size_t bytes, std::size_t keptBytes) noexcept;

// Faults in a block for an allocation of about this many bytes that is coming soon (on any
// thread, through allocateLarge or the libraries), so that the thread that makes it does not
// pay for the pages. A hint: nothing happens under the size of a large block, when the kept
// blocks are full, or where the backend does not map blocks of its own.
void prepareLarge(std::size_t bytes) noexcept;

// Hands the blocks faulted in ahead (prepareLarge) that nobody took back to the system. They
// serve the burst of allocations under way (a scene's pictures, start-up); kept until the next
// burst, seconds later, their pages would count towards the process's resident memory all the
// while. The device calls it once a frame, after presenting.
void handBackKept() noexcept;

// Routes the libraries' allocations (the backend's system libraries and what they load
// pictures with) through the large blocks from a quarter megabyte on, where the backend can. Called once, before the libraries allocate; later calls do nothing.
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
    // An element a vector adds without a value is left as the storage holds it: zero, since
    // allocateLarge zeroes (and fresh pages are zero already), so sizing a new vector costs no
    // pass over megabytes of texels. A vector that shrinks keeps its old values past its new
    // end, and growing it again within its capacity shows them (zeros where releaseTail gave
    // their pages back).
    template <class U>
    void construct(U* p) noexcept {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
    template <class U>
    bool operator==(const LargeAllocator<U>&) const noexcept {
        return true;
    }
};

}  // namespace platform::memory
