// Hints: the tool tips of the main window and the build dialog, switched on and off
// together, and the application-wide hint times (the pointer rests 800 ms before a hint
// shows; a hint stays up for 30 seconds).
#pragma once

#include <QProxyStyle>
#include <QString>
#include <utility>
#include <vector>

class QWidget;

namespace quillonet::ui {

inline constexpr int kHintDelayMs = 800;
inline constexpr int kHintDisplayMs = 30'000;

// A control and its hint text.
using HintList = std::vector<std::pair<QWidget*, QString>>;

// Gives every control of the list its hint (on) or none (off).
void showHints(const HintList& hints, bool on);

// Qt has no application-wide hint times: the delay comes from the style, and the display
// time is set on each control with a hint (showHints). The time to move from one hint to
// the next keeps Qt's own value.
class HintTimingStyle : public QProxyStyle {
 public:
  int styleHint(StyleHint hint, const QStyleOption* option = nullptr,
                const QWidget* widget = nullptr,
                QStyleHintReturn* returnData = nullptr) const override;
};

// Installs HintTimingStyle as the application's style.
void applyHintTimings();

}  // namespace quillonet::ui
