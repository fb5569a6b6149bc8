// The root of every engine and game object: a plain intrusive count. Nothing here deletes;
// objects die only in the engine context's end-of-tick sweep (or at shutdown), when the
// registry's own hold is the only one left.
#pragma once

#include <cstdint>

namespace brindle {

class Ref;

// Puts a registered object among the next sweep's candidates (see EngineContext::sweep).
void queueSweepCandidate(Ref* object);

class Ref {
public:
    virtual ~Ref() = default;

    // A count that comes to the registry's hold alone makes the object a candidate of the next
    // sweep, so that the sweep looks at what changed instead of at every object.
    void retain() {
        if (++referenceCount == 1) noteCandidate();
    }
    void release() {
        if (--referenceCount == 1) noteCandidate();
    }

    int referenceCount = 1;  // the registry's hold, taken at creation

    // The registry's bookkeeping: where it holds the object (kUnregistered until
    // registerObject) and whether the object waits among the sweep's candidates. One word
    // with the count, so that Ref is 16 bytes and the objects stepped every frame are smaller.
    static constexpr uint32_t kUnregistered = 0x7FFFFFFFu;
    uint32_t registrySlot : 31 = kUnregistered;
    uint32_t sweepCandidate : 1 = 0;

private:
    void noteCandidate() {
        if (registrySlot != kUnregistered && !sweepCandidate) queueSweepCandidate(this);
    }
};

// Appends a freshly constructed object to the engine context's registry (which keeps the
// count of 1 it was created with) and makes it a candidate of the next sweep. Every create
// operation calls it.
void registerObject(Ref* object);

// Construct-and-register, the first half of every create operation.
template <class T, class... Args>
T* makeRegistered(Args&&... args) {
    T* object = new T(static_cast<Args&&>(args)...);
    registerObject(object);
    return object;
}

}  // namespace brindle
