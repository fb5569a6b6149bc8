// The Scheduler calls timer callbacks once per frame: each node or component that schedules
// something owns one ScheduleEntry, whose CallBacks hold the bound object alive until the
// entry is stopped. Entries are adopted, updated and removed at fixed points of update().
#pragma once

#include <cstdint>
#include <list>
#include <memory>

#include "engine/core/Ref.h"

namespace brindle {

// A bound function with no arguments: invoke calls it, unbind lets go of the bound object.
class callChild {
public:
    virtual void unbind() = 0;
    virtual void invoke() = 0;
    virtual ~callChild() = default;
};

// A member operation bound to a retained object. Calls go through the pointer to member,
// so a virtual member reaches the override of the object's class.
template <class T>
class MenbaPointer : public callChild {
public:
    using Member = void (T::*)();
    MenbaPointer(Member member, T* object) : member(member), object(object) {}

    void unbind() override {
        if (object) object->release();
        object = nullptr;
    }
    void invoke() override {
        if (object) (object->*member)();
    }

    Member member;
    T* object;
};

class CallBack : public Ref {
public:
    // Registers the callback and retains object on its behalf (given back by unbind).
    template <class T>
    static CallBack* create(T* object, void (T::*member)()) {
        CallBack* callBack = makeRegistered<CallBack>();
        callBack->call = std::make_unique<MenbaPointer<T>>(member, object);
        object->retain();
        return callBack;
    }

    float interval = 0.016666668f;  // seconds; overwritten by schedule
    float elapsed = 0.0f;
    std::unique_ptr<callChild> call;
    // The Scheduler update in which it last ran, or in which it was scheduled (or its delay
    // ran out) if it has not run since: what happened after that is news to it. Key presses
    // are read through this (InputManager::keyPressed), so that a press made in a frame
    // whose update was skipped reaches the next update instead of being lost.
    uint32_t lastUpdate = 0;
};

class Scheduler;

// One per scheduling owner; owned by the Scheduler once handed to it.
class ScheduleEntry {
public:
    struct Delayed {
        float delay;
        float elapsed;
        CallBack* callBack;  // retained
    };

    // Retains callBack; update is the Scheduler's update count at the time (its lastUpdate).
    void add(CallBack* callBack, float delay, uint32_t update);
    void update(float deltaTime, Scheduler& scheduler);
    // Unbinds and releases every callback; the entry is never updated again.
    void stop();

    std::list<CallBack*> callBacks;  // each retained
    std::list<Delayed> delayed;
    bool stopped = false;
};

class Scheduler {
public:
    Scheduler() = default;
    ~Scheduler();  // stops and destroys every entry
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Adopt, update, remove.
    void update();

    // The updates begun so far: the number of the one running, or of the last one between them.
    uint32_t updates = 0;
    // The callback being invoked, or null outside the callbacks.
    CallBack* running = nullptr;

    std::list<std::unique_ptr<ScheduleEntry>> entries;
    std::list<ScheduleEntry*> toRemove;  // entries of the two lists, not owned again
    std::list<std::unique_ptr<ScheduleEntry>> toAdd;
};

// The schedule operation shared by Node and Component: makes the owner's entry on first use.
void scheduleCallBack(ScheduleEntry*& entry, CallBack* callBack, float delay, float interval);
// Hands the owner's entry to the Scheduler for removal, flags it stopped at once (so no
// callback of it runs again) and clears the owner's pointer. Nothing happens when it is null.
void retireScheduleEntry(ScheduleEntry*& entry);

}  // namespace brindle
