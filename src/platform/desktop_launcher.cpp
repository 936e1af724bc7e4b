#include "platform/desktop_launcher.h"

#include <QDesktopServices>
#include <QString>
#include <QUrl>

namespace quillonet::platform {

void DesktopLauncher::open(std::string_view file, std::string_view /*directory*/) {
  // Paths are bytes of the system's encoding; the result is not awaited, and a file the
  // desktop cannot open is not reported, as the launch reports nothing.
  const QString path = QString::fromLocal8Bit(file.data(), static_cast<qsizetype>(file.size()));
  QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

}  // namespace quillonet::platform
