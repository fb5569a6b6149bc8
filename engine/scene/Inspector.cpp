// JSON dumps of the node tree.
#include "engine/scene/Inspector.h"

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "engine/action/Action.h"
#include "engine/core/EngineContext.h"
#include "engine/render/Texture.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace brindle {

std::string className(const void*, const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && demangled ? demangled.get() : type.name();
    const auto colons = name.rfind("::");
    return colons == std::string::npos ? name : name.substr(colons + 2);
}

namespace {

std::string textureName(const Texture* texture) {
    if (!texture || !engineContext) return "";
    for (const auto& [name, t] : engineContext->textureRegistry->entries)
        if (t == texture) return name;
    return "";
}

std::string hexColor(uint32_t color) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", color);
    return text;
}

}  // namespace

nlohmann::ordered_json inspectNode(const Node& node) {
    nlohmann::ordered_json out;
    out["class"] = className(node);
    out["name"] = node.name;
    out["z"] = node.z;
    out["position"] = {node.position.x, node.position.y};
    out["size"] = {node.size.x, node.size.y};
    out["anchor"] = {node.anchor.x, node.anchor.y};
    out["scale"] = {node.scale.x, node.scale.y};
    out["rotation"] = node.rotation;
    out["color"] = hexColor(node.color);
    out["visible"] = node.visible;
    out["flippedX"] = node.flippedX;
    out["texture"] = node.texture ? nlohmann::ordered_json(textureName(node.texture)) : nlohmann::ordered_json(nullptr);
    const Rect& r = node.textureRect;
    out["textureRect"] = {r.x, r.y, r.width, r.height};
    nlohmann::ordered_json actions = nlohmann::ordered_json::array();
    for (const Action* action : node.actions) actions.push_back(className(*action));
    out["actions"] = std::move(actions);
    node.inspect(out);
    nlohmann::ordered_json children = nlohmann::ordered_json::array();
    for (const Node* child : node.children) children.push_back(inspectNode(*child));
    out["children"] = std::move(children);
    return out;
}

}  // namespace brindle
