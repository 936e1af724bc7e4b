#include "ui/daily_rebuild_services.h"

#include "app/index_load_and_save.h"
#include "platform/qt_clock.h"
#include "support/event_pump.h"
#include "ui/build_dialog.h"
#include "ui/daily_rebuild_dialog.h"
#include "ui/message_window.h"
#include "ui/text_convert.h"

namespace quillonet::ui {

DailyRebuildServices::DailyRebuildServices(Program& program, BuildDialog& buildDialog,
                                           DailyRebuildDialog& dailyRebuildDialog,
                                           MessageWindow& messageWindow)
    : m_program(program),
      m_buildDialog(buildDialog),
      m_dailyRebuildDialog(dailyRebuildDialog),
      m_messageWindow(messageWindow) {}

std::string DailyRebuildServices::timeText() { return toCp1252(platform::longTimeText()); }

bool DailyRebuildServices::runBuild() { return m_buildDialog.runBuild(); }

void DailyRebuildServices::showBuildReport() { m_buildDialog.showBuildReport(); }

void DailyRebuildServices::saveIndexFile(std::string_view path) {
  quillonet::saveIndexFile(m_program, path);
}

void DailyRebuildServices::pauseWithEvents(std::int64_t ms) {
  quillonet::pauseWithEvents(m_pump, ms);
}

void DailyRebuildServices::setTimerEnabled(bool enabled) {
  m_dailyRebuildDialog.setTimerEnabled(enabled);
}

bool DailyRebuildServices::messageDialogShowing() {
  // The build's report is a message too: a rebuild would show it a second time.
  return m_messageWindow.isVisible() || m_buildDialog.reportShowing();
}

}  // namespace quillonet::ui
