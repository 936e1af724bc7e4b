/*
 * Asks liveIndexWanted about a fake settings store holding one value at a time, then about a store
 * given no value.
 */
#include "support/live_index_setting.h"

#include <gtest/gtest.h>

#include "testing/fake_settings_store.h"

namespace quillonet {
namespace {

TEST(LiveIndexSetting, OnUnlessTurnedOff) {
  const struct {
    const char* value;
    bool on;
  } rows[] = {{"0", false}, {"false", false}, {"1", true}, {"true", true}, {"", true}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.value);
    testing::FakeSettingsStore store;
    store.exists = true;
    store.values[std::string(kLiveIndexSetting)] = row.value;
    EXPECT_EQ(liveIndexWanted(store), row.on);
  }
  testing::FakeSettingsStore missing;
  EXPECT_TRUE(liveIndexWanted(missing));
}

}  // namespace
}  // namespace quillonet
