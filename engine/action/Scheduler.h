// The Scheduler calls timer callbacks once per frame: each node or component that schedules
// something owns one ScheduleEntry, whose CallBacks hold the bound object alive until the
// entry is stopped. Entries are adopted, updated and removed at fixed points of update().
#pragma once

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
};

// One per scheduling owner; owned by the Scheduler once handed to it.
class ScheduleEntry {
public:
    struct Delayed {
        float delay;
        float elapsed;
        CallBack* callBack;  // retained
    };

    void add(CallBack* callBack, float delay);  // retains callBack
    void update(float deltaTime);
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
