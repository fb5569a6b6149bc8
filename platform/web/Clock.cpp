// The clock: the page's own high-resolution time, in whole milliseconds.
#include "platform/Clock.h"

#include <emscripten.h>

namespace platform {

uint32_t RealClock::now() { return static_cast<uint32_t>(static_cast<uint64_t>(emscripten_get_now())); }

// A page cannot block its own thread without stopping everything else on it: drawing, input,
// sound. The browser's frame loop waits by returning to the browser until the next animation
// frame (see the web program's loop), so by the time a frame asks, its period is out or so
// nearly out that the difference is less than a display's refresh.
void RealClock::waitUntil(uint32_t deadline) { (void)deadline; }

}  // namespace platform
