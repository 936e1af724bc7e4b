#include "platform/qsettings_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace quillonet::platform {
namespace {

// Where QSettings keeps the INI file of organisation and application "Quillonet" for the
// user, found without making a QSettings for it: one would open the file at once,
// whatever it is.
QString userSettingsFileName() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
         "/Quillonet/Quillonet.ini";
}

// A few recent files, switches and the windows' places take some kilobytes.
constexpr qint64 kSettingsFileMax = 1 << 20;

QString nameOf(std::string_view name) {
  return QString::fromLocal8Bit(name.data(), static_cast<qsizetype>(name.size()));
}

}  // namespace

QSettingsStore::QSettingsStore() : m_fileName(userSettingsFileName()) {}

QSettingsStore::QSettingsStore(QString fileName) : m_fileName(std::move(fileName)) {}

// A settings file that cannot be read is a key that cannot be opened: it holds nothing.
// So is anything there but a regular file (a FIFO, a device, a socket, a directory),
// which is never opened: a FIFO would block the open until a writer comes. And so is a
// file larger than any the program writes, which QSettings would hold several times
// over in memory at each read.
bool QSettingsStore::keyExists() {
  const QFileInfo file(m_fileName);
  return file.isFile() && file.isReadable() && file.size() <= kSettingsFileMax;
}

bool QSettingsStore::createKey() {
  if (keyExists()) return true;
  if (QFileInfo::exists(m_fileName)) return false;  // there, but not ours to read
  if (!QDir().mkpath(QFileInfo(m_fileName).absolutePath())) return false;
  // An empty INI file is a key without values.
  QFile file(m_fileName);
  return file.open(QIODevice::WriteOnly | QIODevice::Append);
}

std::optional<std::string> QSettingsStore::read(std::string_view name) {
  if (!keyExists()) return std::nullopt;
  const QSettings settings(m_fileName, QSettings::IniFormat);
  if (settings.status() != QSettings::NoError) return std::nullopt;
  const QVariant value = settings.value(nameOf(name));
  if (!value.isValid()) return std::nullopt;
  // The values are paths and names: bytes of the system's encoding.
  return value.toString().toLocal8Bit().toStdString();
}

bool QSettingsStore::write(std::string_view name, std::string_view value) {
  if (!createKey()) return false;
  QSettings settings(m_fileName, QSettings::IniFormat);
  if (settings.status() != QSettings::NoError || !settings.isWritable()) return false;
  settings.setValue(nameOf(name), nameOf(value));
  settings.sync();
  return settings.status() == QSettings::NoError;
}

}  // namespace quillonet::platform
