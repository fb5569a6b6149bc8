// Nodes as JSON, for the engine's dumps (mimosa-capture) and the tests that read them.
#pragma once

#include <string>
#include <typeinfo>

#include <nlohmann/json.hpp>

namespace brindle {

class Node;

// The class name of an engine or game object, without its namespace ("RompPlayer").
std::string className(const void* object, const std::type_info& type);
template <class T>
std::string className(const T& object) {
    return className(&object, typeid(object));
}

// A node and its subtree (the whole engine's dump: engine/shell/EngineDump.h).
nlohmann::ordered_json inspectNode(const Node& node);

}  // namespace brindle
