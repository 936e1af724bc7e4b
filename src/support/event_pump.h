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
  // Runs pending window messages, waiting for new ones but not past `deadline` (a tick
  // count); returns when something was handled or the deadline has come.
  virtual void processEventsUntil(std::int64_t deadline) = 0;
};

// Waits `ms` milliseconds while window messages keep being dispatched: timer events,
// menu commands and key presses are handled during the wait. Costs no CPU while idle.
void pauseWithEvents(EventPump& pump, std::int64_t ms);

}  // namespace quillonet
