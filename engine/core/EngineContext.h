// The one engine context: the object registry with its end-of-tick sweep, the current and
// pending scene, the frame time, the per-frame managers and the shared resource tables.
// tick() is the engine's whole per-frame work apart from drawing.
#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "platform/Gfx.h"

namespace brindle {

class Scene;
class Node;
class Object;
class ActionManager;
class Scheduler;
class TextureRegistry;
class Music;
class SoundEffectRegistry;
class GameObject;
class ActionArena;

// The engine's random source: a 32-bit Mersenne Twister and a uniform real over [0, 1).
struct RandomSource {
    std::mt19937 engine;
    std::uniform_real_distribution<float> real{0.0f, 1.0f};
};

// Owns its managers and tables; the runtime owns the context (startEngine .. stopEngine).
class EngineContext {
public:
    EngineContext();
    // Shutdown: the root game object, the scenes, the managers and tables in a fixed order,
    // then every registered object; engineContext is cleared last.
    ~EngineContext();
    EngineContext(const EngineContext&) = delete;
    EngineContext& operator=(const EngineContext&) = delete;

    void tick();
    void sweep();

    // Where every action is allocated; first so that it goes last, after the shutdown has
    // deleted the registered actions.
    std::unique_ptr<ActionArena> actionArena;

    // Every registered object in the order of registration, each at its registrySlot. A slot
    // whose object the sweep deleted is null until the array is compacted (when holes make up
    // half of it); liveObjects counts the others.
    std::vector<Ref*> registry;
    size_t liveObjects = 0;
    // The objects whose count came to 1 (or that were registered) since the last sweep: the
    // only ones a sweep can delete.
    std::vector<Ref*> sweepCandidates;
    Scene* currentScene = nullptr;  // holds one reference
    Scene* pendingScene = nullptr;  // holds one reference; null when no switch is pending
    float deltaTime = 0.016666668f;
    std::list<Object*> entities;  // each retained
    std::unique_ptr<ActionManager> actionManager;
    std::unique_ptr<Scheduler> scheduler;
    std::unique_ptr<TextureRegistry> textureRegistry;
    std::unique_ptr<Music> music;
    std::unique_ptr<SoundEffectRegistry> soundEffects;
    std::unique_ptr<RandomSource> random;
    std::vector<Node*> removalQueue;  // not retained
    // The root entity (rootGameObject), not registered: destroyed first at shutdown.
    std::unique_ptr<GameObject> rootObject;
};

// The way every part of the engine and the game reaches the one context: the runtime's, not
// owned here; null outside startEngine .. stopEngine.
extern EngineContext* engineContext;

struct EngineStart {
    // Makes the first scene (the game's title scene); the engine knows no game class.
    std::function<Scene*()> createFirstScene;
    // Seeds the random source through the standard seed sequence instead of the random device.
    std::optional<uint32_t> seed;
    // The default sheet loaded at start-up; the "default" texture entry takes it over.
    std::unique_ptr<platform::gfx::Texture> defaultSheet;
};

// Makes the context, with its root game object and first scene, and points engineContext at
// it; the caller (the runtime) owns it.
std::unique_ptr<EngineContext> startEngine(EngineStart start);
// Destroys the context (which clears engineContext).
void stopEngine(std::unique_ptr<EngineContext> context);

}  // namespace brindle
