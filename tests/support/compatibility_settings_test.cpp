// The windows' switches read from the settings file.
#include "support/compatibility_settings.h"

#include <gtest/gtest.h>

#include "testing/fake_settings_store.h"

namespace quillonet {
namespace {

TEST(CompatibilitySettings, RawDocumentsOnlyWhenSetToOneOrTrue) {
  const struct {
    const char* value;
    bool on;
  } rows[] = {{"1", true}, {"true", true}, {"0", false}, {"false", false}, {"", false}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.value);
    // Store and Compatibility are new for each row, so a switch turned on by one row cannot carry
    // over into the next.
    testing::FakeSettingsStore store;
    store.exists = true;
    store.values[std::string(kRawDocumentsSetting)] = row.value;
    Compatibility compatibility;
    readCompatibilitySettings(store, compatibility);
    EXPECT_EQ(compatibility.rawDocuments, row.on);
    // Setting one key must not turn on the other switch, which would happen if the two keys were
    // mixed up.
    EXPECT_FALSE(compatibility.classicCapacity);
  }
  // No value is put into this store, so the switch must come out off without the key being there.
  testing::FakeSettingsStore missing;
  Compatibility compatibility;
  readCompatibilitySettings(missing, compatibility);
  EXPECT_FALSE(compatibility.rawDocuments);
}

TEST(CompatibilitySettings, ClassicCapacityOnlyWhenSetToOneOrTrue) {
  const struct {
    const char* value;
    // Only the two spellings 1 and true count as on; another affirmative word such as yes leaves
    // the switch off, and so does an empty value.
    bool on;
  } rows[] = {{"1", true}, {"true", true}, {"0", false}, {"yes", false}, {"", false}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.value);
    testing::FakeSettingsStore store;
    store.exists = true;
    store.values[std::string(kClassicCapacitySetting)] = row.value;
    Compatibility compatibility;
    readCompatibilitySettings(store, compatibility);
    EXPECT_EQ(compatibility.classicCapacity, row.on);
    EXPECT_FALSE(compatibility.rawDocuments);
  }
}

}  // namespace
}  // namespace quillonet
