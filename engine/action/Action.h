// The roots of every action: Action (a target node and a tag), ActionInstance (no duration)
// and FinitTimeAction (a duration). An action holds its target from startWithTarget until
// stop; the ActionManager and the node's actions array hold the action itself.
#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <ostream>
#include <string>
#include <string_view>

#include "engine/action/ActionArena.h"
#include "engine/core/Ref.h"

namespace brindle {

class Node;

// An action's label: "defaultTag" until runAction gives it another. The text is kept out of
// line, so the step pass, which never reads it, does not carry it through the cache with
// every action it steps.
class ActionTag {
public:
    ActionTag& operator=(std::string_view text) {
        text_ = std::make_unique<std::string>(text);
        return *this;
    }
    const std::string& str() const;
    operator const std::string&() const { return str(); }
    friend bool operator==(const ActionTag& tag, std::string_view text) { return tag.str() == text; }
    friend std::ostream& operator<<(std::ostream& out, const ActionTag& tag) { return out << tag.str(); }

private:
    std::unique_ptr<std::string> text_;  // null: "defaultTag"
};

class Action : public Ref {
public:
    ~Action() override = default;

    // Every action, the game's and the tests' own kinds included, lives in the engine
    // context's action arena; the sweep's delete hands the block back through the virtual
    // destructor, which passes the size of the action's own class.
    static void* operator new(size_t bytes) { return actionArena().allocate(bytes); }
    static void operator delete(void* block, size_t bytes) { actionArena().release(block, bytes); }
    // The arena's blocks are 8-aligned; a kind of action that needs more is kept on the
    // general heap.
    static void* operator new(size_t bytes, std::align_val_t alignment) { return ::operator new(bytes, alignment); }
    // The unsized form: clang declares the sized aligned delete only with -fsized-deallocation.
    static void operator delete(void* block, size_t, std::align_val_t alignment) { ::operator delete(block, alignment); }

    // Advances by the frame's deltaTime and applies the effect to target. Returns false on
    // the step in which the action finishes; that step also puts its progress back to the
    // state right after creation, so RepeatForever can run it again.
    virtual bool step() = 0;
    virtual bool hasDuration() const = 0;
    virtual void startWithTarget(Node* node);  // binds and retains the node
    virtual void stop();                       // releases and empties target

    Node* target = nullptr;  // retained while set
    ActionTag tag;
};

class ActionInstance : public Action {
public:
    bool hasDuration() const override { return false; }
};

class FinitTimeAction : public Action {
public:
    bool hasDuration() const override { return true; }

    // Seconds; only MoveBy, RotateBy and Sequence keep anything here.
    float duration = 0.0f;
};

}  // namespace brindle
