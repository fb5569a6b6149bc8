// The input queues, the same on every backend; the events come from the backend's pump.
#include "platform/common/Input.h"

#include <array>

#include "platform/detail/EventQueue.h"

namespace platform::input {
namespace {

// Holds the started flag and one event queue per device, shared by the whole process. A backend
// files events through detail::file, and the program takes them out with read, which gives nothing
// until startQueues has run.
struct Queues {
    bool started = false;
    std::array<EventQueue, 3> queues;
} gQueues;

// The enum value is the index, so a new Device needs a larger array as well as a name below.
EventQueue& queue(Device device) { return gQueues.queues[static_cast<int>(device)]; }

const char* deviceName(Device device) {
    switch (device) {
    case Device::Keyboard: return "keyboard";
    case Device::Mouse: return "mouse";
    case Device::Joystick: return "joystick";
    }
    return "input";
}

}  // namespace

void detail::startQueues() {
    for (EventQueue& q : gQueues.queues) {
        q.clear();
        q.resetDropped();
    }
    gQueues.started = true;
}

void detail::stopQueues() {
    // The drop counts stay, so droppedEvents still answers after stopping; the next start resets
    // them.
    for (EventQueue& q : gQueues.queues) q.clear();
    gQueues.started = false;
}

void detail::file(Device device, uint32_t offset, uint32_t data) { queue(device).push({offset, data}, deviceName(device)); }

bool started() { return gQueues.started; }

bool connected(Device device) {
    if (!gQueues.started) return false;
    // Keyboard and mouse count as connected once started; only the joystick is asked for.
    return device != Device::Joystick || detail::joystickOpen();
}

bool read(Device device, Event* event) {
    if (!gQueues.started || !event) return false;
    return queue(device).pop(event);
}

uint64_t droppedEvents(Device device) { return queue(device).dropped(); }

}  // namespace platform::input
