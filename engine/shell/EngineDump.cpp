// The whole engine's state after a frame, as JSON: what mimosa-capture --dump writes.
#include "engine/shell/EngineDump.h"

#include "engine/audio/SoundEffect.h"
#include "engine/core/EngineContext.h"
#include "engine/input/InputManager.h"
#include "engine/render/DebugText.h"
#include "engine/render/Texture.h"
#include "engine/scene/Inspector.h"
#include "engine/scene/Scene.h"

namespace brindle {

nlohmann::ordered_json inspectEngine(int frame) {
    nlohmann::ordered_json out;
    const EngineContext& e = *engineContext;
    out["frame"] = frame;
    out["deltaTime"] = e.deltaTime;
    out["scene"] = e.currentScene ? nlohmann::ordered_json(className(*e.currentScene)) : nlohmann::ordered_json(nullptr);
    out["pendingScene"] = e.pendingScene ? nlohmann::ordered_json(className(*e.pendingScene)) : nlohmann::ordered_json(nullptr);
    out["registry"] = e.liveObjects;
    // What the registry holds besides the scene's own objects: shared textures, loaded effects.
    nlohmann::ordered_json textures = nlohmann::ordered_json::array();
    for (const auto& [name, texture] : e.textureRegistry->entries) textures.push_back(name);
    out["textures"] = std::move(textures);
    nlohmann::ordered_json effects = nlohmann::ordered_json::array();
    if (e.soundEffects)
        for (const auto& [name, effect] : e.soundEffects->effects) effects.push_back(name);
    out["soundEffects"] = std::move(effects);
    // Called after the frame was presented: the texts of the frame just drawn.
    out["debugText"] = debugTextFrameTexts();
    nlohmann::ordered_json pressed = nlohmann::ordered_json::array();
    if (inputManager)
        for (int code = 0; code < 256; ++code)
            if (inputManager->keyboard.keyPressed[code]) pressed.push_back(code);
    out["input"] = {{"keyPressed", std::move(pressed)}};
    out["root"] = e.currentScene ? inspectNode(*e.currentScene) : nlohmann::ordered_json(nullptr);
    return out;
}

}  // namespace brindle
