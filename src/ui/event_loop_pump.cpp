#include "ui/event_loop_pump.h"

#include <QEventLoop>
#include <QTimer>

#include "platform/clock.h"

namespace quillonet::ui {

std::int64_t EventLoopPump::tickCount() { return platform::tickCount(); }

bool EventLoopPump::processEventsUntil(std::int64_t deadline) {
  const std::int64_t remaining = deadline - tickCount();
  if (remaining <= 0) return true;
  QEventLoop loop;
  bool deadlineReached = false;
  QTimer::singleShot(static_cast<int>(remaining), &loop, [&] {
    deadlineReached = true;
    loop.quit();
  });
  loop.exec();
  // Only the application's own end stops this loop before its deadline.
  return deadlineReached;
}

}  // namespace quillonet::ui
