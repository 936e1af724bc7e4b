// FakeSettingsStore: the settings store in memory, with a log of every write in order
// and a switch that makes it refuse everything, as a store that cannot be opened does.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/settings_store.h"

namespace quillonet::testing {

class FakeSettingsStore : public platform::SettingsStore {
 public:
  bool keyExists() override;
  bool createKey() override;
  std::optional<std::string> read(std::string_view name) override;
  bool write(std::string_view name, std::string_view value) override;

  // Stores the three values of a recent-files slot directly (the key then exists).
  void setSlot(int slot, std::string_view directory, std::string_view name,
               std::string_view extension);
  // The value `name`, "<missing>" when there is none.
  std::string value(const std::string& name) const;

  bool exists = false;
  // Refuses to create the key, reads nothing and writes nothing.
  bool refuse = false;
  std::map<std::string, std::string, std::less<>> values;
  // Every accepted write as (name, value), in order.
  std::vector<std::pair<std::string, std::string>> writes;
};

}  // namespace quillonet::testing
