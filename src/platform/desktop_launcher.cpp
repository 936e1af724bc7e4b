#include "platform/desktop_launcher.h"

#include <QByteArray>
#include <QDesktopServices>
#include <QString>
#include <QUrl>

namespace quillonet::platform {
namespace {

// The file's URL, its path percent-encoded from the bytes: a path that is not UTF-8
// reaches the desktop byte for byte, which a path decoded into text would not.
QUrl fileUrl(std::string_view file) {
  const QByteArray path =
      QByteArray(file.data(), static_cast<qsizetype>(file.size())).toPercentEncoding("/");
  QUrl url;
  url.setScheme(QStringLiteral("file"));
  url.setPath(QString::fromLatin1(path), QUrl::TolerantMode);
  return url;
}

}  // namespace

bool DesktopLauncher::open(std::string_view file, std::string_view /*directory*/) {
  // The application's own start is not awaited, only whether the desktop found one to
  // start.
  return QDesktopServices::openUrl(fileUrl(file));
}

}  // namespace quillonet::platform
