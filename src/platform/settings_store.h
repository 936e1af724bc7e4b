// SettingsStore: the per-user settings, text values under one named place (the settings
// key). Each operation opens the store, does its work and closes it again.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quillonet::platform {

class SettingsStore {
 public:
  virtual ~SettingsStore() = default;
  // True when the settings key exists (the settings file is there).
  virtual bool keyExists() = 0;
  // Creates the key with no values; false when it cannot be created.
  virtual bool createKey() = 0;
  // The text of value `name`; nothing when it is missing or the store cannot be read.
  virtual std::optional<std::string> read(std::string_view name) = 0;
  // Stores `value` under `name`, creating the key when missing; false when refused.
  virtual bool write(std::string_view name, std::string_view value) = 0;
};

}  // namespace quillonet::platform
