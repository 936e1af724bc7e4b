#include "ui/program_icon.h"

#include <QtGlobal>

// The picture is built into the forms library; a static library's resources are made
// known by hand, from the global namespace.
static void initIconResource() { Q_INIT_RESOURCE(quillonet); }

namespace quillonet::ui {

QPixmap programIconPixmap() {
  initIconResource();
  return QPixmap(QStringLiteral(":/quillonet/quillonet.png"));
}

QIcon programIcon() { return QIcon(programIconPixmap()); }

}  // namespace quillonet::ui
