/*
 * Turns settings values into switches; only the exact texts "1" and "true" count.
 */
#include "support/compatibility_settings.h"

#include <optional>
#include <string>

namespace quillonet {
namespace {

bool switchedOn(platform::SettingsStore& store, std::string_view name) {
  const std::optional<std::string> value = store.read(name);
  return value && (*value == "1" || *value == "true");
}

}  // namespace

void readCompatibilitySettings(platform::SettingsStore& store, Compatibility& compatibility) {
  // Only ever sets true: a switch that is already on stays on, whatever the store says.
  if (switchedOn(store, kRawDocumentsSetting)) compatibility.rawDocuments = true;
  if (switchedOn(store, kClassicCapacitySetting)) compatibility.classicCapacity = true;
}

}  // namespace quillonet
