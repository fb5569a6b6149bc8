// Inside platform/sdl only: what SDL must have settled before a second thread uses it.
#pragma once

namespace platform::detail {

// SDL works out the processor's features the first time anything asks (its aligned
// allocations, blitters and sample converters do), without a lock: it clears the set, then
// adds each feature as CPUID reports it, and CPUID is slow on a virtual machine. A thread
// asking meanwhile is told there is no SSE2, and on x86-64 SDL then picks no sample converter
// at all ("No conversion from source format to float available"). Its sample converters are
// picked from those features the first time a conversion is built or the audio subsystem
// starts, again without a lock. Both are settled once here, on the first thread that calls
// this, before the platform starts any thread of its own; callers that start or feed threads
// call it first. Later calls return at once.
void settleBeforeThreads();

}  // namespace platform::detail
