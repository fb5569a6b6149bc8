// Where actions and their child arrays live: blocks carved one after another from large chunks,
// so the actions made together (a sprite's RepeatForever, Spawn and its children) lie side by
// side and the step pass, which follows them in the order they were made, reads memory in one
// stream instead of chasing blocks scattered through the general heap. Owned by the engine
// context; main thread only, like every action.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <vector>

namespace brindle {

class ActionArena {
public:
    ActionArena() = default;
    ~ActionArena();
    ActionArena(const ActionArena&) = delete;
    ActionArena& operator=(const ActionArena&) = delete;

    // A block of at least bytes, 8-aligned (no action needs more). A freed block goes to a free list of its size and
    // is the next one of that size handed out; blocks above kLargest come from the general
    // heap. When the last block is freed the chunks go back, but the first, which is reused.
    void* allocate(size_t bytes);
    void release(void* block, size_t bytes);

    size_t liveBlocks() const { return live_; }
    size_t chunkCount() const { return chunks_.size(); }

    static constexpr size_t kGranule = 8;
    static constexpr size_t kLargest = 256;
    static constexpr size_t kChunkBytes = 64 * 1024;

private:
    struct FreeBlock {
        FreeBlock* next;
    };
    static size_t sizeClass(size_t bytes) { return (bytes + kGranule - 1) / kGranule; }
    void reset();

    std::array<FreeBlock*, kLargest / kGranule + 1> free_{};
    std::vector<std::unique_ptr<std::byte[]>> chunks_;
    std::byte* next_ = nullptr;  // the unused rest of the last chunk
    std::byte* end_ = nullptr;
    size_t live_ = 0;
};

// The engine context's arena; actions are made and deleted only while a context exists.
ActionArena& actionArena();

// Lets a standard container keep its elements in the action arena (the child arrays of the
// composite actions, next to the composite itself).
template <class T>
struct ArenaAllocator {
    using value_type = T;
    ArenaAllocator() = default;
    template <class U>
    ArenaAllocator(const ArenaAllocator<U>&) {}
    T* allocate(size_t n) { return static_cast<T*>(actionArena().allocate(n * sizeof(T))); }
    void deallocate(T* p, size_t n) { actionArena().release(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const ArenaAllocator<U>&) const {
        return true;
    }
};

}  // namespace brindle
