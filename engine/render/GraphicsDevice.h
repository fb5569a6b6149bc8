// The one graphics device every drawing part (textures, batches, glyphs, debug text, node
// drawing) uses. The runtime makes and owns it (engine/shell/Device.h, createDevice) and
// points device at it.
#pragma once

#include "platform/Gfx.h"

namespace brindle {

// The way to the runtime's device; not owned here, null outside initRuntime .. closeRuntime.
extern platform::gfx::Device* device;

}  // namespace brindle
