// Inside platform/ only: lets other platform modules (input) see the events pumpEvents drains.
#pragma once

union SDL_Event;

namespace platform::detail {

using EventHandler = void (*)(const SDL_Event& event);
// Handlers run in registration order for every event pumpEvents takes off SDL's queue.
void addEventHandler(EventHandler handler);

}  // namespace platform::detail
