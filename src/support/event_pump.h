// EventPump: lets the window messages run while the program waits (the windows
// implement it with their event loop; tests with a recorder).
#pragma once

#include <cstdint>

namespace quillonet {

class EventPump {
 public:
  virtual ~EventPump() = default;
  // The tick count in milliseconds (monotonic).
  virtual std::int64_t tickCount() = 0;
  // Runs window messages, waiting for new ones but not past `deadline` (a tick count).
  // False when the wait must end early: the program is ending.
  virtual bool processEventsUntil(std::int64_t deadline) = 0;
};

// Waits `ms` milliseconds while window messages keep being dispatched: timer events,
// menu commands and key presses are handled during the wait. Costs no CPU while idle.
// Ends early when the program is told to end meanwhile.
void pauseWithEvents(EventPump& pump, std::int64_t ms);

}  // namespace quillonet
