// The ActionManager steps every running action once per frame. Starts and finishes are
// queued (toAdd, toRemove) and applied at fixed points of its update, so nothing changes
// the running list while it is walked except the walk itself.
#pragma once

#include <vector>

namespace brindle {

class Action;

class ActionManager {
public:
    ActionManager() = default;
    ~ActionManager();  // releases the running holds; stops nothing
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    // Removals, additions, the step pass, removals again.
    void update();
    void processAdditions();
    void processRemovals();
    // A node's cleanup letting go of one of its actions: queued for removal, or, when it has
    // not been adopted yet, simply taken out of toAdd.
    void detach(Action* action);

    // Contiguous arrays in insertion order: the step pass walks every running action every
    // frame, and a whole scene's actions leave in one removal pass at a scene switch.
    std::vector<Action*> running;   // one reference per element
    std::vector<Action*> toAdd;     // no reference: started, not yet adopted
    std::vector<Action*> toRemove;  // no reference: detached, running hold still to be dropped

private:
    void stepAll();
    std::vector<Action*> removing_;  // toRemove sorted, reused by processRemovals
};

}  // namespace brindle
