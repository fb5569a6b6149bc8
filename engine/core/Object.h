// The entity-component model: entity objects (Object, GameObject) owning a list of
// components (Component). The engine uses it for one entity only, the root game object,
// whose transform component propagates world matrices every frame.
#pragma once

#include <list>
#include <string>

#include "engine/core/Ref.h"

namespace brindle {

class CallBack;
class Component;
class ScheduleEntry;
class Transform;

class Object : public Ref {
public:
    ~Object() override = default;  // releases nothing

    virtual std::string kindName() const { return "object"; }
    virtual void start() {}
    virtual void onStart() {}
    // Drops each component's owner link before detaching it, so detaching never looks the
    // component up again (and cannot meet removeComponent's fatal error).
    virtual void removeAllComponents();

    void addComponent(Component* component);
    void removeComponent(Component* component);  // fatal when it is not attached here

    std::list<Component*> components;  // each retained
    std::string kind = "object";
    std::string name = "defaultTag";
};

class GameObject : public Object {
public:
    // Gives the entity a Transform and registers it in the engine context's entities.
    void start() override;

    Transform* transform = nullptr;  // also one of components
};

class Component : public Ref {
public:
    ~Component() override = default;

    virtual void init() {}
    virtual void onAttached();
    // Retires the schedule entry, then leaves the owner (which forgets this component).
    virtual void detach();
    virtual std::string kindName() const = 0;
    virtual void setOwner(Object* object);  // retains it
    virtual void dropOwner();               // releases and clears it
    virtual void onDetached() {}

    void schedule(CallBack* callBack, float delay, float interval);

    const char* ownerKind = nullptr;  // the owner's kind characters
    ScheduleEntry* scheduleEntry = nullptr;
    std::string name = "defaultTag";
    Object* owner = nullptr;  // retained
};

// The root entity: created by startEngine (not registered) and owned by the engine context
// (EngineContext::rootObject); this is the way to it, null when there is none. Destroyed first
// at shutdown.
extern GameObject* rootGameObject;

// Gives engineContext its root game object.
void createRootGameObject();
// Removes the root's components and destroys it; nothing happens when there is none.
void destroyRootGameObject();

}  // namespace brindle
