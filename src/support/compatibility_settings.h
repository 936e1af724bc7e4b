// The switches back to the classic behaviour as the windows read them from the settings
// file: a value that is missing, or anything but "1" or "true", leaves a switch off.
#pragma once

#include <string_view>

#include "platform/settings_store.h"
#include "support/compatibility.h"

namespace quillonet {

// The settings value of classicCapacity.
inline constexpr std::string_view kClassicCapacitySetting = "ClassicCapacity";

Compatibility readCompatibility(platform::SettingsStore& settings);

}  // namespace quillonet
