// The graphics device's set-up, and one frame's input and drawing. The device lives from
// initRuntime to closeRuntime (engine/shell/Runtime.h); the drawing parts reach it through
// device (engine/render/GraphicsDevice.h).
#pragma once

#include <memory>
#include <string>

#include "engine/render/GraphicsDevice.h"
#include "platform/Gfx.h"
#include "platform/Platform.h"

namespace brindle {

// The device for window, or null when no renderer could be made ("Create Device Error"
// already shown). The caller (the runtime) owns it and points device at it.
std::unique_ptr<platform::gfx::Device> createDevice(platform::Window& window, bool softwareOnly);
// One frame's input, after the events are pumped: keyboard, mouse (queuing the debug text's
// "mouse(x, y)" line), controller, then the keys that belong to the window rather than the
// game: fullscreen (InputManager::handleWindowKeys) and F3, which shows or hides the debug
// text. Does nothing without an input manager.
void readFrameInput();
// Clears, binds the default sheet, draws the current scene and the debug text, presents.
// Does nothing without a device.
void renderFrame();
// renderFrame's two halves: everything up to the rasteriser (the frame's draws handed to the
// renderer), then the present that rasterises and shows it, and the end of the frame.
void drawFrame();
void presentFrame();

// The device error dialog ("Surface Error" / "Create Device Error"), with the reason on stderr,
// once the start-up's own threads have ended (settleBackgroundWork).
void showDeviceError(const std::string& reason);

// Waits for what start-up began on threads of its own (the font's opening, the pictures'
// decoding) to end. An error box may fork the process, and a child forked while one of those
// threads holds a lock could hang before it shows anything: start-up calls this before its
// boxes, showDeviceError included.
void settleBackgroundWork();

}  // namespace brindle
