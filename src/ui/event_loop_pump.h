// EventLoopPump: waiting with the window messages running, in a nested Qt event loop
// that sleeps until an event or the deadline comes.
#pragma once

#include "support/event_pump.h"

namespace quillonet::ui {

class EventLoopPump : public EventPump {
 public:
  std::int64_t tickCount() override;
  bool processEventsUntil(std::int64_t deadline) override;
};

}  // namespace quillonet::ui
