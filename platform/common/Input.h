// Inside platform/ only: the input state every backend keeps (whether input is started and
// one queue per device) and what each backend provides beside it.
#pragma once

#include <cstdint>

#include "platform/Input.h"

namespace platform::input::detail {

// Starts or stops the queues: starting empties them and their drop counts, stopping empties
// them. read() and connected() answer only while started.
void startQueues();
void stopQueues();
// Files one event into the device's queue (counted, not stored, when the queue is full).
void file(Device device, uint32_t offset, uint32_t data);

// The backend's: whether the joystick found at start is still there.
bool joystickOpen();

}  // namespace platform::input::detail
