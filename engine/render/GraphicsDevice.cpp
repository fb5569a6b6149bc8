// The device pointer's definition; the runtime sets and clears it.
#include "engine/render/GraphicsDevice.h"

namespace brindle {

platform::gfx::Device* device = nullptr;

}  // namespace brindle
