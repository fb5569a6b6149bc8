// The one graphics device every drawing subsystem uses, its set-up and the per-frame drawing
// call. The device lives from initRuntime to closeRuntime (engine/shell/Runtime.h).
#pragma once

#include "platform/Gfx.h"
#include "platform/Platform.h"

namespace brindle {

// Null until createDevice; owned by this module and deleted by releaseDevice.
extern platform::gfx::Device* device;

// 0 on success; -1 when no renderer could be made ("Create Device Error" already shown).
int createDevice(platform::Window& window, bool softwareOnly);
void releaseDevice();
// Clears, binds the default sheet, draws the current scene and the debug text, presents.
// Does nothing without a device.
void renderFrame();

// The device error dialog ("Surface Error" / "Create Device Error"), with the reason on stderr.
void showDeviceError(const std::string& reason);

}  // namespace brindle
