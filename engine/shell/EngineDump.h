// The whole engine at the end of a frame as JSON, for mimosa-capture and the tests that read its
// dumps: it reads every part (context, textures, effects, debug text, input, the node tree), so
// it lives with the start-up that holds them all.
#pragma once

#include <nlohmann/json.hpp>

namespace brindle {

// frame, deltaTime, scenes, registry, textures, effects, debug text, keys and the tree.
nlohmann::ordered_json inspectEngine(int frame);

}  // namespace brindle
