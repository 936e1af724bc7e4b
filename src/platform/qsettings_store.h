// QSettingsStore: the settings store as an INI file of QSettings, organisation and
// application "Quillonet" (~/.config/Quillonet/Quillonet.ini). The key exists when the
// file does, as a regular file of at most 1 MiB that may be read; anything else there is
// a key that cannot be opened: nothing is read from it, nor written to it.
#pragma once

#include <QString>
#include <optional>
#include <string>
#include <string_view>

#include "platform/settings_store.h"

namespace quillonet::platform {

class QSettingsStore : public SettingsStore {
 public:
  // The user's settings file of the program.
  QSettingsStore();
  // The settings file at `fileName` (used by the tests).
  explicit QSettingsStore(QString fileName);

  const QString& fileName() const { return m_fileName; }

  bool keyExists() override;
  bool createKey() override;
  // A file that cannot be read gives nothing, as a missing value does.
  std::optional<std::string> read(std::string_view name) override;
  // False when the file cannot be written; the program goes on without the value.
  bool write(std::string_view name, std::string_view value) override;

 private:
  QString m_fileName;
};

}  // namespace quillonet::platform
