// Inside platform/web only: what the backend's modules ask of each other.
#pragma once

namespace platform::web {

// Files the input that came since the last call (keys, mouse, the pad's changes) into the
// device queues; pumpEvents calls it.
void fileInputEvents();

// Runs what waits for data files that have come since (files::whenThere); pumpEvents calls it.
void runArrivals();

}  // namespace platform::web
