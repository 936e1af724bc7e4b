#include "platform/desktop_launcher.h"

#include <QDesktopServices>
#include <QString>
#include <QUrl>

namespace quillonet::platform {

bool DesktopLauncher::open(std::string_view file, std::string_view /*directory*/) {
  // Paths are bytes of the system's encoding; the application's own start is not
  // awaited, only whether the desktop found one to start.
  const QString path = QString::fromLocal8Bit(file.data(), static_cast<qsizetype>(file.size()));
  return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

}  // namespace quillonet::platform
