// The classic capacities switched on from the settings file.
#include "support/compatibility_settings.h"

#include <gtest/gtest.h>

#include "testing/fake_settings_store.h"

namespace quillonet {
namespace {

TEST(CompatibilitySettings, OnlyOneOrTrueSwitchesTheClassicCapacitiesOn) {
  const struct {
    const char* value;  // nullptr: no such value
    bool classic;
  } cases[] = {{nullptr, false}, {"1", true}, {"true", true}, {"TRUE", true},
               {"0", false},     {"", false}, {"yes", false}, {" 1", false}};
  for (const auto& row : cases) {
    SCOPED_TRACE(row.value ? row.value : "(missing)");
    testing::FakeSettingsStore settings;
    settings.exists = true;
    if (row.value != nullptr) settings.values[std::string(kClassicCapacitySetting)] = row.value;
    const Compatibility compatibility = readCompatibility(settings);
    EXPECT_EQ(compatibility.classicCapacity, row.classic);
    EXPECT_FALSE(compatibility.rawDocuments);
  }
}

}  // namespace
}  // namespace quillonet
