// The one start-up and shut-down pair: platform, window, device, default sheet, input
// manager, debug text, audio output and engine context come up in initRuntime and go down
// in closeRuntime, in the reverse order. The game, the headless runner, the tests and the
// benchmarks all start this way; the frame loop itself is the program's (app/).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/Platform.h"

namespace brindle {

class InputSource;
class Scene;

// The way to the runtime's window; null outside initRuntime .. closeRuntime.
extern platform::Window* mainWindow;

// What the first scene shows at once, so that it can be made ready beside the window and the
// device: textures by name, decoded for the scene to take when it asks for them, and the text
// of its labels, whose glyphs are rendered as soon as the font is open.
struct FirstSceneNeeds {
    std::vector<std::string> textures;
    std::string text;  // UTF-8
};

// The work start-up hands to threads of its own (docs/threads.md), each on by default; off,
// it is done in line, where it is first needed. For the benchmark that weighs each thread.
struct StartupThreads {
    bool fontAhead = true;      // the font opened, and the first labels' glyphs rendered, ahead
    bool prefetch = true;       // the default sheet and the first scene's pictures decoded ahead
    bool deferredAudio = true;  // the output opened once the first frame is on screen
};

struct RuntimeDesc {
    // SDL's dummy drivers and the software renderer, whatever DISPLAY says.
    bool headless = false;
    // Test harnesses keep the window unmapped; everything else comes up all the same.
    bool showWindow = true;
    // Makes the first scene (the game's title scene); the engine knows no game class.
    std::function<Scene*()> createFirstScene;
    // Seeds the random source instead of the random device, so a run repeats.
    std::optional<uint32_t> seed;
    FirstSceneNeeds firstNeeds;
    // Where input comes from instead of the platform's queues (engine/input); not owned.
    InputSource* input = nullptr;
    StartupThreads threads;
    // The program's own folder name under the user's folders ("mimosa-rush"): the platform
    // remembers its font choice there. Empty: nothing is remembered.
    std::string userFolder;
};

// Start-up, in this order: platform, window, device, show the window, input manager, debug
// text, audio output (silent without a device, said once), the default sheet
// "texture/default.png", engine context with the first scene. The font's opening and the
// decoding of the sheet and the first scene's needs run on threads of their own from the
// start, and are waited for before any error box. False when no window or device could be
// made: the error has been shown and whatever had come up is undone. A default sheet that
// cannot be loaded is fatal ("main:77 : エラー") once the window is shown, before the engine
// starts.
bool initRuntime(const RuntimeDesc& desc);

// Shut-down: the root entity and the engine context (every registered object, the default
// sheet with its texture entry), audio output, debug text, input manager, device, window,
// platform. Harmless when initRuntime failed or never ran.
void closeRuntime();

// Parts of a running runtime brought down and up again on their own (tests do, to start
// input with a controller attached or the overlay afresh). Each does nothing without a
// runtime; the create calls keep a part that is already up.
void createInputManager(platform::Window* window);
void destroyInputManager();
// Makes the debug text overlay afresh (its shown or hidden state carried over); false
// without a device, or when the built-in font is damaged (the overlay is then down).
bool debugTextInit();
void debugTextShutdown();

}  // namespace brindle
