// The SDL backend's renderer behind a device, for code that draws with SDL beside the device
// (the benchmarks' raw baselines). Keeps clear of SDL's headers: the pointer is an SDL_Renderer.
#pragma once

#include "platform/Gfx.h"

namespace platform::gfx {

void* sdlRenderer(const Device& device);

}  // namespace platform::gfx
