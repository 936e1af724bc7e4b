/*
 * Pumps events until a fixed deadline, or returns early once processEventsUntil yields false.
 */
#include "support/event_pump.h"

namespace quillonet {

void pauseWithEvents(EventPump& pump, std::int64_t ms) {
  const std::int64_t end = pump.tickCount() + ms;
  while (end > pump.tickCount()) {
    if (!pump.processEventsUntil(end)) return;
  }
}

}  // namespace quillonet
