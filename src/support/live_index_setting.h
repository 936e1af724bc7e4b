// The setting that keeps an index with a file current with its tree while the windows
// run: on unless the settings file turns it off.
#pragma once

#include <string_view>

#include "platform/settings_store.h"

namespace quillonet {

inline constexpr std::string_view kLiveIndexSetting = "LiveIndex";

// False when the settings hold 0 (or "false") for it; true otherwise, and when the store
// cannot be read.
bool liveIndexWanted(platform::SettingsStore& store);

}  // namespace quillonet
