// Places a window in the middle of the screen it is shown on (the primary screen).
#pragma once

class QWidget;

namespace quillonet::ui {

void centreOnScreen(QWidget& window);

}  // namespace quillonet::ui
