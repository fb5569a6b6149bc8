// The Scheduler: adopt, update, remove. An entry retired by its owner is flagged stopped at
// once and unbound (its callbacks release their objects) only in the next removal pass.
#include "engine/action/Scheduler.h"

#include "engine/core/EngineContext.h"

namespace brindle {

void ScheduleEntry::add(CallBack* callBack, float delay, uint32_t update) {
    callBack->retain();
    callBack->lastUpdate = update;
    if (delay == 0.0f)
        callBacks.push_back(callBack);
    else
        delayed.push_back({delay, 0.0f, callBack});
}

void ScheduleEntry::update(float deltaTime, Scheduler& scheduler) {
    // The caller checks stopped once, before the first callback: an entry retired by one of
    // its own callbacks still runs the rest of this frame's (their objects stay bound until
    // the removal pass), and is never updated again.
    // At most one call per frame; a backlog beyond one interval is dropped, not caught up.
    for (CallBack* callBack : callBacks) {
        callBack->elapsed += deltaTime;
        if (callBack->elapsed >= callBack->interval) {
            scheduler.running = callBack;
            callBack->call->invoke();
            scheduler.running = nullptr;
            callBack->lastUpdate = scheduler.updates;
            callBack->elapsed -= callBack->interval;
            if (callBack->elapsed >= callBack->interval) callBack->elapsed = callBack->interval;
        }
    }
    // A delay that runs out moves its callback (and its reference) to callBacks, examined
    // from the next frame on.
    for (auto it = delayed.begin(); it != delayed.end();) {
        it->elapsed += deltaTime;
        if (it->elapsed >= it->delay) {
            // What happened while it waited is not news to it.
            it->callBack->lastUpdate = scheduler.updates;
            callBacks.push_back(it->callBack);
            it = delayed.erase(it);
        } else {
            ++it;
        }
    }
}

void ScheduleEntry::stop() {
    stopped = true;
    for (CallBack* callBack : callBacks) {
        callBack->call->unbind();
        callBack->release();
    }
    callBacks.clear();
    for (Delayed& record : delayed) {
        record.callBack->call->unbind();
        record.callBack->release();
    }
    delayed.clear();
}

Scheduler::~Scheduler() {
    // Every retired entry is still in entries or toAdd, so each is stopped exactly once.
    for (std::list<std::unique_ptr<ScheduleEntry>>* list : {&entries, &toAdd}) {
        for (const auto& entry : *list) entry->stop();
        list->clear();
    }
    toRemove.clear();
}

void Scheduler::update() {
    ++updates;
    entries.splice(entries.end(), toAdd);
    const float deltaTime = engineContext->deltaTime;
    for (const auto& entry : entries)
        if (!entry->stopped) entry->update(deltaTime, *this);
    for (ScheduleEntry* entry : toRemove) {
        entry->stop();
        const auto isEntry = [entry](const std::unique_ptr<ScheduleEntry>& e) { return e.get() == entry; };
        entries.remove_if(isEntry);
        // Made and retired within this update's callbacks: never adopted, and must not be
        // adopted next frame once it is destroyed.
        toAdd.remove_if(isEntry);
    }
    toRemove.clear();
}

void scheduleCallBack(ScheduleEntry*& entry, CallBack* callBack, float delay, float interval) {
    if (!entry) {
        auto made = std::make_unique<ScheduleEntry>();
        entry = made.get();
        engineContext->scheduler->toAdd.push_back(std::move(made));
    }
    entry->add(callBack, delay, engineContext->scheduler->updates);
    callBack->interval = interval;
}

void retireScheduleEntry(ScheduleEntry*& entry) {
    if (!entry) return;
    engineContext->scheduler->toRemove.push_back(entry);
    entry->stopped = true;
    entry = nullptr;
}

}  // namespace brindle
