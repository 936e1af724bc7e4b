/*
 * Folds the monotonic clock into whole milliseconds: 2 s and 5'999'999 ns give 2005.
 */
#include <time.h>

#include "platform/clock.h"

namespace quillonet::platform {

std::int64_t tickCount() {
  timespec now;
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}

}  // namespace quillonet::platform
