#include "support/recent_files.h"

#include <array>
#include <optional>
#include <string>

#include "support/decimal.h"
#include "support/fold_upper.h"

namespace quillonet {
namespace {

constexpr std::string_view kDefaultValue = "noname";
constexpr std::string_view kEmptySlotName = "NONAME";
constexpr std::size_t kMenuPathMax = 10;
constexpr std::size_t kMenuPathTail = 7;

// "menu_path_" and the like followed by the digit of the slot.
Text250 valueName(std::string_view prefix, int slot) {
  Text250 name(prefix);
  name.append(static_cast<char>('0' + slot));
  return name;
}
Text250 pathName(int slot) { return valueName("menu_path_", slot); }
Text250 fileName(int slot) { return valueName("menu_file_", slot); }
Text250 extName(int slot) { return valueName("menu_ext_", slot); }

void moveValue(platform::SettingsStore& store, const Text250& from, const Text250& to,
               std::size_t longest) {
  writeSetting(store, to, readSetting(store, from, longest), longest);
}

}  // namespace

std::string readSetting(platform::SettingsStore& store, std::string_view name,
                        std::size_t longest) {
  const Text250 valueName(name);
  // Every use of the key opens it with "create", a read too; whether that worked is not
  // looked at, since a key that cannot be had reads as empty texts.
  if (!store.keyExists()) store.createKey();
  std::optional<std::string> value = store.read(valueName);
  if (!value) return {};
  if (value->size() > longest) value->resize(longest);
  return std::move(*value);
}

void writeSetting(platform::SettingsStore& store, std::string_view name, std::string_view value,
                  std::size_t longest) {
  // A store that refuses the write leaves the value as it was; nobody is told.
  store.write(Text250(name), value.substr(0, longest));
}

void ensureSettingsDefaults(platform::SettingsStore& store) {
  if (store.keyExists()) return;
  if (!store.createKey()) return;
  // The order in which the values are written on a first start.
  const std::array<Text250, 12> names = {pathName(1), fileName(1), pathName(2), fileName(2),
                                         pathName(3), fileName(3), pathName(4), fileName(4),
                                         extName(1),  extName(2),  extName(3),  extName(4)};
  for (const Text250& name : names) writeSetting(store, name, kDefaultValue);
}

void addRecentFile(platform::SettingsStore& store, std::string_view directoryArgument,
                   std::string_view nameArgument, std::string_view extensionArgument,
                   std::size_t longest) {
  const std::string_view directory = directoryArgument.substr(0, longest);
  const std::string_view name = nameArgument.substr(0, longest);
  const std::string_view extension = extensionArgument.substr(0, longest);
  struct Slot {
    std::string directory, name, extension;
  };
  std::array<Slot, RECENT_SLOTS> slots;
  for (int slot = 1; slot <= RECENT_SLOTS; ++slot) {
    Slot& s = slots[static_cast<std::size_t>(slot - 1)];
    s.directory = readSetting(store, pathName(slot), longest);
    s.name = readSetting(store, fileName(slot), longest);
    s.extension = readSetting(store, extName(slot), longest);
  }
  // File names are case-sensitive here, so the entries are compared exactly: two names
  // that differ in case are two files. A file already listed keeps its slot.
  for (const Slot& s : slots) {
    if (s.directory == directory && s.name == name && s.extension == extension) return;
  }
  shiftRecentFiles(store, longest);
  writeSetting(store, pathName(1), directory, longest);
  writeSetting(store, fileName(1), name, longest);
  writeSetting(store, extName(1), extension, longest);
}

void shiftRecentFiles(platform::SettingsStore& store, std::size_t longest) {
  for (Text250 (*valueOf)(int) : {pathName, fileName, extName}) {
    for (int slot = RECENT_SLOTS - 1; slot >= 1; --slot)
      moveValue(store, valueOf(slot), valueOf(slot + 1), longest);
  }
}

Text250 shortenMenuPath(std::string_view path) {
  if (path.size() <= kMenuPathMax) return Text250(path);
  Text250 shown("..");
  shown.append(path.substr(path.size() - kMenuPathTail));
  return shown;
}

void refreshRecentMenu(platform::SettingsStore& store, RecentMenuView& menu, std::size_t longest) {
  menu.setRecentSeparatorVisible(false);
  // A store that cannot be opened holds no recent files: the program goes on without
  // them rather than offering four items that name nothing.
  if (!store.keyExists() && !store.createKey()) {
    for (int slot = 1; slot <= RECENT_SLOTS; ++slot) menu.setRecentItem(slot, "", false);
    return;
  }
  bool anyShown = false;
  for (int slot = 1; slot <= RECENT_SLOTS; ++slot) {
    const std::string path = readSetting(store, pathName(slot), longest);
    const std::string file = readSetting(store, fileName(slot));
    const std::string ext = readSetting(store, extName(slot));
    // "&1 " makes the digit the item's keyboard accelerator.
    Text255 caption("&");
    caption.append(decimal(slot));
    caption.append(" ");
    caption.append(shortenMenuPath(path));
    caption.append("/");
    caption.append(file);
    caption.append(".");
    caption.append(ext);
    // A slot that holds no file keeps the default name, in any mix of cases; an empty
    // or damaged one (no name, or no directory to find it in) names nothing either.
    const bool shown = !(foldUpper(file) == kEmptySlotName) && !file.empty() && !ext.empty() &&
                       store.read(pathName(slot)).has_value();
    menu.setRecentItem(slot, caption, shown);
    anyShown = anyShown || shown;
  }
  if (anyShown) menu.setRecentSeparatorVisible(true);
}

}  // namespace quillonet
