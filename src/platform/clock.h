// The clock: a monotonic tick count in milliseconds.
#pragma once

#include <cstdint>

namespace quillonet::platform {

// Milliseconds since an arbitrary fixed point (the system's start); never goes back.
std::int64_t tickCount();

}  // namespace quillonet::platform
