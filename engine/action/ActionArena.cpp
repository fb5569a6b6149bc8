// The action arena: bump allocation from chunks, one free list per 8-byte size class.
#include "engine/action/ActionArena.h"

#include <cassert>
#include <new>

#include "engine/core/EngineContext.h"

// Under the address sanitizer the memory the arena holds but has not handed out is poisoned,
// so that a use of a deleted action is still reported as it would be on the general heap.
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define ARENA_POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define ARENA_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
#define ARENA_POISON(p, n) ((void)(p), (void)(n))
#define ARENA_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace brindle {

ActionArena::~ActionArena() {
    for (auto& chunk : chunks_) ARENA_UNPOISON(chunk.get(), kChunkBytes);
}

void* ActionArena::allocate(size_t bytes) {
    ++live_;
    if (bytes > kLargest) return ::operator new(bytes);
    const size_t c = sizeClass(bytes == 0 ? 1 : bytes);
    const size_t rounded = c * kGranule;
    if (FreeBlock* block = free_[c]) {
        ARENA_UNPOISON(block, rounded);
        free_[c] = block->next;
        return block;
    }
    if (static_cast<size_t>(end_ - next_) < rounded) {
        // The rest of the old chunk (less than one block) is left unused.
        chunks_.emplace_back(new std::byte[kChunkBytes]);  // left uninitialised
        next_ = chunks_.back().get();
        end_ = next_ + kChunkBytes;
        ARENA_POISON(next_, kChunkBytes);
    }
    void* block = next_;
    next_ += rounded;
    ARENA_UNPOISON(block, rounded);
    return block;
}

void ActionArena::release(void* block, size_t bytes) {
    if (!block) return;
    assert(live_ > 0 && "a block released twice, or one this arena did not hand out");
    --live_;
    if (bytes > kLargest) {
        ::operator delete(block);
    } else {
        const size_t c = sizeClass(bytes == 0 ? 1 : bytes);
        free_[c] = new (block) FreeBlock{free_[c]};
        ARENA_POISON(block, c * kGranule);
    }
    if (live_ == 0) reset();
}

void ActionArena::reset() {
    // Nothing lives here any more: the free lists point into chunks that start over.
    free_.fill(nullptr);
    if (chunks_.empty()) return;
    for (size_t i = 1; i < chunks_.size(); ++i) ARENA_UNPOISON(chunks_[i].get(), kChunkBytes);
    chunks_.resize(1);
    next_ = chunks_.front().get();
    end_ = next_ + kChunkBytes;
    ARENA_POISON(next_, kChunkBytes);
}

ActionArena& actionArena() {
    assert(engineContext && "actions are made and deleted only while the engine context exists");
    return *engineContext->actionArena;
}

}  // namespace brindle
