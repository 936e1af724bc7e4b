// The switches of Compatibility as the windows read them from the settings file: a
// value set to 1 (or "true") turns its switch on; a missing value leaves it off.
#pragma once

#include <string_view>

#include "platform/settings_store.h"
#include "support/compatibility.h"

namespace quillonet {

// The value that reads every document byte for byte, as code page 1252.
inline constexpr std::string_view kRawDocumentsSetting = "RawDocuments";
// The value that gives the store the classic capacities.
inline constexpr std::string_view kClassicCapacitySetting = "ClassicCapacity";

// Sets the switches that the settings turn on; a store that cannot be read changes none.
void readCompatibilitySettings(platform::SettingsStore& store, Compatibility& compatibility);

}  // namespace quillonet
