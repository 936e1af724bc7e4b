// The time of day as the system's long time format writes it (for example 14:05:09),
// the clock text of the daily rebuild.
#pragma once

#include <QString>

namespace quillonet::platform {

QString longTimeText();

}  // namespace quillonet::platform
