/*
 * Formats the current local time with the system locale's long format.
 */
#include "platform/qt_clock.h"

#include <QLocale>
#include <QTime>

namespace quillonet::platform {

QString longTimeText() {
  return QLocale::system().toString(QTime::currentTime(), QLocale::LongFormat);
}

}  // namespace quillonet::platform
