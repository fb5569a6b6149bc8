// Node: creation, the tree operations and cleanup.
#include "engine/scene/Node.h"

#include <algorithm>

#include "engine/action/Action.h"
#include "engine/action/ActionManager.h"
#include "engine/action/InstantActions.h"
#include "engine/action/Scheduler.h"
#include "engine/core/EngineContext.h"
#include "engine/render/PoligonBufferArray2D.h"
#include "engine/render/Texture.h"
#include "engine/core/Fatal.h"

namespace brindle {

Node* Node::create() {
    Node* node = makeRegistered<Node>();
    node->init();
    return node;
}

Node::Node() = default;
Node::~Node() = default;

void Node::createBatch() {
    if (batch) return;
    batch = std::make_unique<PoligonBufferArray2D>();
    quad = batch->allocQuad();
}

void Node::init() {
    createBatch();
    Texture* t = engineContext->textureRegistry->get("default");
    t->retain();
    if (texture) texture->release();
    texture = t;
    textureRect = Rect{80.0f, 0.0f, 16.0f, 16.0f};
}

void Node::initTextured(const std::string& textureName) {
    createBatch();
    Texture* t = engineContext->textureRegistry->get(textureName);
    t->retain();
    if (texture) texture->release();
    texture = t;
    size = Vec2(t->imageWidth, t->imageHeight);
    textureRect = Rect{0.0f, 0.0f, t->imageWidth, t->imageHeight};
    transformDirty = true;
}

void Node::update() { reportFatal(fatal::kEmptyUpdate); }

void Node::cleanup() {
    if (parent) {
        parent->release();
        parent = nullptr;
    }
    if (texture) {
        texture->release();
        texture = nullptr;
    }
    // The entry's callbacks keep this node alive until the next scheduler update stops it.
    retireScheduleEntry(scheduleEntry);
    // Both lists are visited in array order while still in place, so that a child's onExit
    // can still find its siblings by name, and emptied afterwards. Indexes, not iterators:
    // a node added from an onExit is visited too instead of invalidating the walk.
    for (size_t i = 0; i < actions.size(); ++i) {
        Action* action = actions[i];
        engineContext->actionManager->detach(action);
        action->release();
        action->stop();
    }
    actions.clear();
    // Children are cleaned up before their onExit; a scene being left gets the reverse.
    for (size_t i = 0; i < children.size(); ++i) {
        Node* child = children[i];
        child->release();
        child->cleanup();
        child->onExit();
    }
    children.clear();
}

void Node::addChild(Node* child) {
    children.push_back(child);
    child->retain();
    child->parent = this;
    retain();
    // The name and z of the two longer forms are set only after onEnter has run.
    child->onEnter();
}

void Node::addChild(Node* child, const char* childName) {
    addChild(child);
    child->name = childName ? childName : "";
}

void Node::addChild(Node* child, const char* childName, int childZ) {
    addChild(child, childName);
    child->z = childZ;
}

void Node::removeChild(Node* child) {
    auto it = std::find(children.begin(), children.end(), child);
    if (it == children.end()) return;
    *it = children.back();
    children.pop_back();
    child->release();
}

Node* Node::getChildByName(const std::string& wanted) const {
    for (Node* child : children)
        if (child->name == wanted) return child;
    return nullptr;
}

void Node::getChildrenByName(const std::string& wanted, std::vector<Node*>& out) const {
    for (Node* child : children)
        if (child->name == wanted) out.push_back(child);
}

void Node::removeChildrenByName(const std::string& wanted) {
    // Collected first: running an action never changes children, but the removal itself
    // waits for the removal queue of a tick.
    std::vector<Node*> matches;
    getChildrenByName(wanted, matches);
    for (Node* child : matches) child->runAction(RemoveSelf::create());
}

void Node::runAction(Action* action) {
    actions.push_back(action);
    action->retain();
    action->startWithTarget(this);
    engineContext->actionManager->toAdd.push_back(action);
}

void Node::runAction(Action* action, const char* actionTag) {
    actions.push_back(action);
    action->retain();
    action->startWithTarget(this);
    action->tag = actionTag ? actionTag : "";
    engineContext->actionManager->toAdd.push_back(action);
}

void Node::stopAction(Action* action) {
    auto it = std::find(actions.begin(), actions.end(), action);
    if (it != actions.end()) {
        *it = actions.back();
        actions.pop_back();
    }
    action->stop();
    action->release();
    // One not adopted yet has no running hold to drop: it leaves the queue of starts now,
    // or the sweep would delete it while the manager still meant to adopt it.
    engineContext->actionManager->detach(action);
}

void Node::schedule(CallBack* callBack, float delay, float interval) {
    scheduleCallBack(scheduleEntry, callBack, delay, interval);
}

CallBack* Node::createUpdateCallBack() { return CallBack::create<Node>(this, &Node::update); }

Rect Node::getBoundingBox() const {
    return Rect{position.x - size.x * anchor.x, position.y - size.y * anchor.y, size.x, size.y};
}

}  // namespace brindle
