// Millisecond clocks for frame pacing: the real one counting from system start, and a simulated
// one that tests and mimosa-capture advance by hand.
#pragma once

#include <cstdint>

namespace platform {

class Clock {
public:
    virtual ~Clock() = default;
    virtual uint32_t now() = 0;
    // Blocks until now() is no longer below deadline (unsigned comparison), sleeping 1 ms at a time.
    virtual void waitUntil(uint32_t deadline) = 0;
};

class RealClock final : public Clock {
public:
    uint32_t now() override;
    void waitUntil(uint32_t deadline) override;
};

// Time moves when advance() is called and when the loop waits: a wait never blocks but moves
// the clock on to its deadline, as the real wait would, so a driver that advances less than
// the loop's period still gets frames of the period's length.
class SimulatedClock final : public Clock {
public:
    explicit SimulatedClock(uint32_t start = 1000) : now_(start) {}
    uint32_t now() override { return now_; }
    // The same unsigned comparison as the real clock's wait.
    void waitUntil(uint32_t deadline) override {
        if (now_ < deadline) now_ = deadline;
    }
    void advance(uint32_t ms) { now_ += ms; }

private:
    uint32_t now_;
};

}  // namespace platform
