/*
 * Reads one setting; only an exact "0" or "false" turns it off, a missing value doesn't.
 */
#include "support/live_index_setting.h"

#include <optional>
#include <string>

namespace quillonet {

bool liveIndexWanted(platform::SettingsStore& store) {
  const std::optional<std::string> value = store.read(kLiveIndexSetting);
  return !(value && (*value == "0" || *value == "false"));
}

}  // namespace quillonet
