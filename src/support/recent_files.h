// The settings store's one use: RecentFiles, the four index files used first-most-recently,
// in twelve text values menu_path_i, menu_file_i, menu_ext_i (i = 1..4), "noname" by
// default; and the recent-file items of the Index menu made from them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/settings_store.h"
#include "support/bounded_string.h"
#include "support/recent_menu_view.h"

namespace quillonet {

inline constexpr int RECENT_SLOTS = 4;

// The classic texts' length, to which the settings' values are cut unless a longer one
// is asked for.
inline constexpr std::size_t kSettingTextMax = 250;

// The text of value `name` (its first `longest` characters); empty when missing or
// unreadable.
std::string readSetting(platform::SettingsStore& store, std::string_view name,
                        std::size_t longest = kSettingTextMax);
// Stores `value` under `name` (the name cut to 250, the value to `longest`); does nothing
// when refused.
void writeSetting(platform::SettingsStore& store, std::string_view name, std::string_view value,
                  std::size_t longest = kSettingTextMax);
// Creates the key with its twelve "noname" values when it does not exist yet.
void ensureSettingsDefaults(platform::SettingsStore& store);
// Records an index file as slot 1, moving the others down, unless it is already listed
// (compared exactly: two names that differ in case are two files). Each text is held
// with its first `longest` characters.
void addRecentFile(platform::SettingsStore& store, std::string_view directory,
                   std::string_view name, std::string_view extension,
                   std::size_t longest = kSettingTextMax);
// Moves slots 1, 2, 3 to 2, 3, 4; the old slot 4 is lost.
void shiftRecentFiles(platform::SettingsStore& store, std::size_t longest = kSettingTextMax);
// A directory as shown in a menu caption: at most 10 characters unchanged, otherwise
// ".." and its last 7 characters.
Text250 shortenMenuPath(std::string_view path);
// Captions and visibility of the four items and the separator from the stored slots, each
// directory read with its first `longest` characters.
void refreshRecentMenu(platform::SettingsStore& store, RecentMenuView& menu,
                       std::size_t longest = kSettingTextMax);

}  // namespace quillonet
