#include "ui/hints.h"

#include <QApplication>
#include <QWidget>

namespace quillonet::ui {

void showHints(const HintList& hints, bool on) {
  for (const auto& [control, text] : hints) {
    control->setToolTip(on ? text : QString());
    control->setToolTipDuration(kHintDisplayMs);
  }
}

int HintTimingStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                               QStyleHintReturn* returnData) const {
  if (hint == QStyle::SH_ToolTip_WakeUpDelay) return kHintDelayMs;
  return QProxyStyle::styleHint(hint, option, widget, returnData);
}

void applyHintTimings() {
  // The application takes the style over; the proxy makes its own copy of the default
  // style to pass everything else to.
  QApplication::setStyle(new HintTimingStyle);
}

}  // namespace quillonet::ui
