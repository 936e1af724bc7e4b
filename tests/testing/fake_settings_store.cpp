/*
 * Keeps settings in a map and logs accepted writes. `exists` stands for the key and is separate
 * from the values: a store can have a key and no values, and a write creates the key by itself.
 */
#include "testing/fake_settings_store.h"

namespace quillonet::testing {

// While `refuse` is set the key looks absent, even if it was created before.
bool FakeSettingsStore::keyExists() { return !refuse && exists; }

bool FakeSettingsStore::createKey() {
  if (refuse) return false;
  exists = true;
  return true;
}

std::optional<std::string> FakeSettingsStore::read(std::string_view name) {
  if (refuse || !exists) return std::nullopt;
  const auto found = values.find(name);
  if (found == values.end()) return std::nullopt;
  return found->second;
}

bool FakeSettingsStore::write(std::string_view name, std::string_view value) {
  if (refuse) return false;
  exists = true;
  values[std::string(name)] = std::string(value);
  writes.emplace_back(name, value);
  return true;
}

// Bypasses both the write log and `refuse`, so a test can prepare slots without disturbing what it
// counts.
void FakeSettingsStore::setSlot(int slot, std::string_view directory, std::string_view name,
                                std::string_view extension) {
  const std::string digit = std::to_string(slot);
  exists = true;
  values["menu_path_" + digit] = std::string(directory);
  values["menu_file_" + digit] = std::string(name);
  values["menu_ext_" + digit] = std::string(extension);
}

std::string FakeSettingsStore::value(const std::string& name) const {
  const auto found = values.find(name);
  return found == values.end() ? "<missing>" : found->second;
}

}  // namespace quillonet::testing
