// Composite actions drive other actions on the same node: Sequence one child after another
// (one child stepped per frame), Spawn all side by side, RepeatForever one inner action
// without end. They pass no time on: a stepped child reads deltaTime itself.
#pragma once

#include <initializer_list>
#include <vector>
#include <type_traits>

#include "engine/action/Action.h"

namespace brindle {

// Both forms of create take the children in order; an empty pointer ends the list, as in
// Sequence::create(a, b, nullptr), and whatever follows it is ignored; Spawn::create(nullptr)
// is the empty Spawn. Children are retained at creation and released by stop. Each child
// lives in exactly one of the two lists; the lists swap back when a run ends, ready for
// RepeatForever. The lists are arrays in the action arena, made at creation right after the
// composite itself with room for every child: a Spawn steps all of its children every frame,
// and the composite, its arrays and the children made just before it then lie together.
using ChildActions = std::vector<Action*, ArenaAllocator<Action*>>;

class Sequence : public FinitTimeAction {
public:
    static Sequence* create(std::initializer_list<Action*> children);
    template <class... Rest>
        requires(std::is_convertible_v<Rest, Action*> && ...)
    static Sequence* create(Action* first, Rest... rest) {
        return create({first, static_cast<Action*>(rest)...});
    }

    bool step() override;
    void startWithTarget(Node* node) override;  // starts every child at once
    void stop() override;

    ChildActions pending;   // front: the child being run
    ChildActions finished;  // in the order the children finished
};

class Spawn : public FinitTimeAction {
public:
    static Spawn* create(std::initializer_list<Action*> children);
    template <class... Rest>
        requires(std::is_convertible_v<Rest, Action*> && ...)
    static Spawn* create(Action* first, Rest... rest) {
        return create({first, static_cast<Action*>(rest)...});
    }

    bool step() override;
    void startWithTarget(Node* node) override;
    void stop() override;

    ChildActions pending;
    ChildActions finished;
};

// Never finishes; ends only with its node's cleanup.
class RepeatForever : public FinitTimeAction {
public:
    static RepeatForever* create(Action* inner);

    bool step() override;
    void startWithTarget(Node* node) override;
    void stop() override;

    Action* inner = nullptr;  // retained from creation until stop
};

}  // namespace brindle
