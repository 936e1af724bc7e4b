#include "support/compatibility_settings.h"

#include <optional>
#include <string>

#include "support/fold_upper.h"

namespace quillonet {
namespace {

bool switchedOn(const std::optional<std::string>& value) {
  if (!value) return false;
  const Text250 folded = foldUpper(*value);
  return folded == std::string_view("1") || folded == std::string_view("TRUE");
}

}  // namespace

Compatibility readCompatibility(platform::SettingsStore& settings) {
  Compatibility compatibility;
  compatibility.classicCapacity = switchedOn(settings.read(kClassicCapacitySetting));
  return compatibility;
}

}  // namespace quillonet
