// The ring every input device's events wait in until the engine reads them: shared by the
// backends, which differ only in where the events come from.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>

#include "platform/Input.h"

namespace platform::input {

// A fixed ring of kQueueCapacity events; a push into a full ring is counted, not stored.
class EventQueue {
public:
    void push(const Event& event, const char* deviceName) {
        if (count_ == kQueueCapacity) {
            if (dropped_++ == 0)
                std::fprintf(stderr, "input: the %s buffer is full (%zu events); further events are dropped until it is read\n",
                             deviceName, kQueueCapacity);
            return;
        }
        events_[(head_ + count_) % kQueueCapacity] = event;
        ++count_;
    }
    bool pop(Event* event) {
        if (count_ == 0) return false;
        *event = events_[head_];
        head_ = (head_ + 1) % kQueueCapacity;
        --count_;
        return true;
    }
    void clear() { head_ = count_ = 0; }
    uint64_t dropped() const { return dropped_; }
    void resetDropped() { dropped_ = 0; }

private:
    std::array<Event, kQueueCapacity> events_{};
    size_t head_ = 0, count_ = 0;
    uint64_t dropped_ = 0;
};

}  // namespace platform::input
