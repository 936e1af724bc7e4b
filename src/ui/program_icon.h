// The program's icon, the picture of the message dialog and the about box and the
// windows' icon. Built into the program; data/quillonet.png is the same picture.
#pragma once

#include <QIcon>
#include <QPixmap>

namespace quillonet::ui {

QPixmap programIconPixmap();
QIcon programIcon();

}  // namespace quillonet::ui
