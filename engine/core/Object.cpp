// Entities and components: attaching, detaching, and the root game object's life.
#include "engine/core/Object.h"

#include <algorithm>
#include <memory>

#include "engine/action/Scheduler.h"
#include "engine/core/EngineContext.h"
#include "engine/core/Transform.h"
#include "engine/core/Fatal.h"

namespace brindle {

GameObject* rootGameObject = nullptr;

void Object::addComponent(Component* component) {
    components.push_back(component);
    component->retain();
    component->setOwner(this);
    component->onAttached();
}

void Object::removeComponent(Component* component) {
    auto it = std::find(components.begin(), components.end(), component);
    if (it == components.end()) reportFatal(fatal::kNoSuchComponent);
    component->release();
    components.erase(it);
}

void Object::removeAllComponents() {
    std::list<Component*> old;
    old.swap(components);
    for (Component* component : old) {
        component->dropOwner();
        component->detach();
        component->release();
    }
}

void GameObject::start() {
    transform = Transform::create();
    engineContext->entities.push_back(this);
    retain();
    onStart();
    addComponent(transform);
}

void Component::onAttached() { ownerKind = owner ? owner->kind.c_str() : nullptr; }

void Component::detach() {
    retireScheduleEntry(scheduleEntry);
    if (owner) {
        owner->removeComponent(this);
        owner->release();
        owner = nullptr;
    }
}

void Component::setOwner(Object* object) {
    object->retain();
    owner = object;
}

void Component::dropOwner() {
    if (!owner) return;
    owner->release();
    owner = nullptr;
}

void Component::schedule(CallBack* callBack, float delay, float interval) {
    scheduleCallBack(scheduleEntry, callBack, delay, interval);
}

void createRootGameObject() {
    // Not registered: the shutdown destroys it itself, before the engine context goes.
    engineContext->rootObject = std::make_unique<GameObject>();
    rootGameObject = engineContext->rootObject.get();
    TransformParentCall* transform = TransformParentCall::create();
    rootGameObject->transform = transform;
    rootGameObject->addComponent(transform);
}

void destroyRootGameObject() {
    if (!rootGameObject) return;
    rootGameObject->removeAllComponents();
    GameObject* root = rootGameObject;
    rootGameObject = nullptr;
    if (engineContext && engineContext->rootObject.get() == root) engineContext->rootObject.reset();
}

}  // namespace brindle
