// The engine context: start, tick, sweep and shutdown.
#include "engine/core/EngineContext.h"

#include <algorithm>
#include <array>
#include <utility>

#include "engine/action/ActionArena.h"
#include "engine/action/ActionManager.h"
#include "engine/action/Scheduler.h"
#include "engine/audio/Music.h"
#include "engine/audio/SoundEffect.h"
#include "engine/core/Object.h"
#include "engine/render/DebugText.h"
#include "engine/render/Texture.h"
#include "engine/scene/Scene.h"
#include "platform/Gfx.h"

namespace brindle {

EngineContext* engineContext = nullptr;

namespace {
constexpr uint32_t kObjectCountColor = 0xFF0000FF;  // opaque blue
}  // namespace

void registerObject(Ref* object) {
    EngineContext& e = *engineContext;
    object->registrySlot = static_cast<uint32_t>(e.registry.size());
    e.registry.push_back(object);
    ++e.liveObjects;
    queueSweepCandidate(object);
}

void queueSweepCandidate(Ref* object) {
    object->sweepCandidate = 1;
    engineContext->sweepCandidates.push_back(object);
}

EngineContext::EngineContext()
    : actionArena(std::make_unique<ActionArena>()),
      actionManager(std::make_unique<ActionManager>()),
      scheduler(std::make_unique<Scheduler>()),
      textureRegistry(std::make_unique<TextureRegistry>()),
      music(std::make_unique<Music>()),
      soundEffects(std::make_unique<SoundEffectRegistry>()),
      random(std::make_unique<RandomSource>()) {}

std::unique_ptr<EngineContext> startEngine(EngineStart start) {
    auto context = std::make_unique<EngineContext>();
    EngineContext* e = context.get();
    engineContext = e;
    if (start.seed) {
        std::seed_seq seq{*start.seed};
        e->random->engine.seed(seq);
    } else {
        std::random_device device;
        std::array<uint32_t, 10> values;
        for (auto& v : values) v = device();
        std::seed_seq seq(values.begin(), values.end());
        e->random->engine.seed(seq);
    }
    createRootGameObject();
    e->textureRegistry->registerDefault(std::move(start.defaultSheet));
    if (start.createFirstScene) {
        Scene* first = start.createFirstScene();
        first->retain();
        e->currentScene = first;
        first->onEnter();
    }
    return context;
}

void stopEngine(std::unique_ptr<EngineContext> context) { context.reset(); }

void EngineContext::tick() {
    if (pendingScene) {
        Scene* old = currentScene;
        old->onExit();
        old->cleanup();
        old->release();
        currentScene = pendingScene;
        currentScene->onEnter();
        pendingScene = nullptr;
        // The old tree's actions leave running before anything is stepped this frame.
        actionManager->processRemovals();
    }

    scheduler->update();
    actionManager->update();

    // Nodes queued by RemoveSelf: detached by the parent, cleaned up, then told they left.
    std::vector<Node*> queue;
    queue.swap(removalQueue);
    for (Node* node : queue) {
        if (node->parent) node->parent->removeChild(node);
        node->cleanup();
        node->onExit();
    }

    debugTextPrint(10, 30, kObjectCountColor, "object count = %zu", entities.size());
    sweep();
}

void EngineContext::sweep() {
    // Deletes what the registry alone holds, as a walk over every object in registration
    // order would, but looks only at the candidates: an object can come to a count of 1 only
    // by being registered or through a retain or release, which queue it. Destructors release
    // nothing, so an object freed by this sweep's deletions waits for the next one; each
    // candidate leaves the queue as it is looked at.
    if (sweepCandidates.empty()) return;
    std::vector<Ref*> candidates;
    candidates.swap(sweepCandidates);
    std::sort(candidates.begin(), candidates.end(),
              [](const Ref* a, const Ref* b) { return a->registrySlot < b->registrySlot; });
    for (Ref* object : candidates) {
        object->sweepCandidate = 0;
        if (object->referenceCount != 1) continue;
        registry[object->registrySlot] = nullptr;
        --liveObjects;
        delete object;
    }
    candidates.clear();
    if (sweepCandidates.empty()) sweepCandidates.swap(candidates);  // the array's room is kept
    if (liveObjects * 2 > registry.size()) return;
    // Half of it is holes: survivors move down, keeping their order.
    size_t kept = 0;
    for (Ref* object : registry) {
        if (!object) continue;
        object->registrySlot = static_cast<uint32_t>(kept);
        registry[kept++] = object;
    }
    registry.resize(kept);
}

EngineContext::~EngineContext() {
    // The shell destroys the root game object first; this covers callers that do not.
    destroyRootGameObject();
    for (Scene** slot : {&currentScene, &pendingScene}) {
        if (Scene* scene = *slot) {
            scene->onExit();
            scene->cleanup();
            scene->release();
            *slot = nullptr;
        }
    }
    // In this order: what the managers and tables still hold is released before the objects
    // themselves are deleted below.
    if (textureRegistry) textureRegistry->releaseAll();
    textureRegistry.reset();
    scheduler.reset();
    actionManager.reset();
    music.reset();  // waits for a track still loading
    if (soundEffects) soundEffects->releaseAll();
    soundEffects.reset();
    random.reset();
    for (Ref* object : registry) delete object;  // holes are null
    registry.clear();
    liveObjects = 0;
    sweepCandidates.clear();
    if (engineContext == this) engineContext = nullptr;
}

}  // namespace brindle
