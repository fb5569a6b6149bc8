// The action pass of tick: removals before additions, so an action detached since the last
// update leaves running before anything is stepped.
#include "engine/action/ActionManager.h"

#include <algorithm>

#include "engine/action/Action.h"
#include "engine/scene/Node.h"

namespace brindle {

ActionManager::~ActionManager() {
    processRemovals();
    for (Action* action : running) action->release();
    running.clear();
    toAdd.clear();
}

void ActionManager::update() {
    processRemovals();
    processAdditions();
    stepAll();
    processRemovals();
}

void ActionManager::processAdditions() {
    running.reserve(running.size() + toAdd.size());
    for (Action* action : toAdd) {
        running.push_back(action);
        action->retain();
    }
    toAdd.clear();
}

void ActionManager::processRemovals() {
    if (toRemove.empty()) return;
    // Every element of running that points to a detached action goes, the others keep their
    // order; each entry of toRemove drops one hold. Sorting the detached ones first keeps a
    // scene switch that detaches thousands of actions linear instead of quadratic.
    removing_.assign(toRemove.begin(), toRemove.end());
    toRemove.clear();
    std::sort(removing_.begin(), removing_.end());
    std::erase_if(running, [this](Action* a) {
        return std::binary_search(removing_.begin(), removing_.end(), a);
    });
    for (Action* action : removing_) action->release();
    removing_.clear();
}

void ActionManager::detach(Action* action) {
    // An action started from inside a step whose node is cleaned up before the next update
    // never got a running hold: it is withdrawn from adoption at once (the sweep may delete
    // it before the next update) instead of being released for a hold it never had.
    auto pending = std::find(toAdd.begin(), toAdd.end(), action);
    if (pending != toAdd.end())
        toAdd.erase(pending);
    else
        toRemove.push_back(action);
}

void ActionManager::stepAll() {
    // Steps never touch running itself (starts go to toAdd, finishes to toRemove), so the
    // pass compacts the array in place: finished actions are unlinked, the rest keep order.
    size_t kept = 0;
    const size_t count = running.size();
    for (size_t i = 0; i < count; ++i) {
        Action* action = running[i];
        // A target cleaned up earlier in this pass leaves its actions stopped but still
        // listed until the closing removal pass; they are not stepped.
        if (!action->target || action->step()) {
            running[kept++] = action;
            continue;
        }
        if (Node* node = action->target) node->stopAction(action);
        // The running hold stays until processRemovals drops it.
    }
    running.resize(kept);
}

}  // namespace brindle
