// Sequence, Spawn and RepeatForever. Every child resets itself on its finishing step, so a
// composite restarts simply by putting its children back in order.
#include "engine/action/CompositeActions.h"

#include "engine/scene/Node.h"

namespace brindle {

namespace {

void startChildren(const ChildActions& children, Node* node) {
    for (Action* child : children) child->startWithTarget(node);
}

void stopChildren(ChildActions& pending, ChildActions& finished) {
    for (ChildActions* children : {&pending, &finished}) {
        for (Action* child : *children) {
            child->release();
            child->stop();
        }
        children->clear();
    }
}

// The children up to the empty pointer that ends the list.
size_t childCount(std::initializer_list<Action*> children) {
    size_t n = 0;
    for (Action* child : children) {
        if (!child) break;
        ++n;
    }
    return n;
}

// Both arrays get room for every child at once: they never grow later, and they lie next to
// the composite made just before them.
void reserveChildren(ChildActions& pending, ChildActions& finished, size_t n) {
    pending.reserve(n);
    finished.reserve(n);
}

}  // namespace

Sequence* Sequence::create(std::initializer_list<Action*> children) {
    auto* sequence = makeRegistered<Sequence>();
    reserveChildren(sequence->pending, sequence->finished, childCount(children));
    for (Action* child : children) {
        if (!child) break;  // the end of the list
        sequence->pending.push_back(child);
        child->retain();
        if (auto* timed = dynamic_cast<FinitTimeAction*>(child); timed && child->hasDuration())
            sequence->duration += timed->duration;
    }
    return sequence;
}

bool Sequence::step() {
    // A Sequence built from an empty list has nothing to run: it finishes at once rather
    // than reading a child that is not there.
    if (pending.empty()) return false;
    Action* current = pending.front();
    if (!current->step()) {
        finished.push_back(current);
        pending.erase(pending.begin());
    }
    if (!pending.empty()) return true;
    pending.swap(finished);
    return false;
}

void Sequence::startWithTarget(Node* node) {
    Action::startWithTarget(node);
    startChildren(pending, node);
}

void Sequence::stop() {
    Action::stop();
    stopChildren(pending, finished);
}

Spawn* Spawn::create(std::initializer_list<Action*> children) {
    auto* spawn = makeRegistered<Spawn>();
    reserveChildren(spawn->pending, spawn->finished, childCount(children));
    for (Action* child : children) {
        if (!child) break;  // the end of the list
        spawn->pending.push_back(child);
        child->retain();
    }
    return spawn;
}

bool Spawn::step() {
    // The children still running close up in order; the finished ones join finished in the
    // order they finished. Both arrays have room for every child, so no step allocates.
    size_t kept = 0;
    const size_t count = pending.size();
    for (size_t i = 0; i < count; ++i) {
        Action* child = pending[i];
        const bool running = child->step();
        // A child's game code that cleaned up the node has stopped this Spawn and emptied
        // its arrays: nothing of them is left to touch.
        if (!target) return false;
        if (!running)
            finished.push_back(child);
        else if (kept++ != i)
            pending[kept - 1] = child;  // only a move dirties the array's line
    }
    pending.resize(kept);
    if (!pending.empty()) return true;
    pending.swap(finished);  // the next run steps them in the order they finished
    return false;
}

void Spawn::startWithTarget(Node* node) {
    Action::startWithTarget(node);
    startChildren(pending, node);
}

void Spawn::stop() {
    Action::stop();
    stopChildren(pending, finished);
}

RepeatForever* RepeatForever::create(Action* inner) {
    auto* repeat = makeRegistered<RepeatForever>();
    repeat->inner = inner;
    inner->retain();
    return repeat;
}

bool RepeatForever::step() {
    inner->step();
    return true;
}

void RepeatForever::startWithTarget(Node* node) {
    Action::startWithTarget(node);
    inner->startWithTarget(node);
}

void RepeatForever::stop() {
    Action::stop();
    if (!inner) return;
    inner->stop();
    inner->release();
    inner = nullptr;
}

}  // namespace brindle
