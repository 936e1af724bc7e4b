#include "ui/daily_rebuild_services.h"

#include <QTimer>
#include <utility>

#include "app/index_load_and_save.h"
#include "platform/qt_clock.h"
#include "ui/build_dialog.h"
#include "ui/daily_rebuild_dialog.h"
#include "ui/message_window.h"
#include "ui/text_convert.h"
#include "ui/window_work.h"

namespace quillonet::ui {

DailyRebuildServices::DailyRebuildServices(Program& program, ProgramViews& views, WindowWork& work,
                                           BuildDialog& buildDialog,
                                           DailyRebuildDialog& dailyRebuildDialog,
                                           MessageWindow& messageWindow)
    : m_program(program),
      m_views(views),
      m_work(work),
      m_buildDialog(buildDialog),
      m_dailyRebuildDialog(dailyRebuildDialog),
      m_messageWindow(messageWindow) {}

std::string DailyRebuildServices::timeText() { return toCp1252(platform::longTimeText()); }

bool DailyRebuildServices::workRunning() { return m_work.busy(); }

void DailyRebuildServices::runBuild(std::function<void(bool built)> then) {
  // The tick asked workRunning first, so the build starts; were it refused, the rebuild
  // would end there, timer and all.
  if (!m_buildDialog.building()) {
    // The rebuild reads only what changed since (the classic one reads everything).
    m_buildDialog.startBuild(std::move(then), true);
    return;
  }
  then(false);
}

void DailyRebuildServices::showBuildReport() { m_buildDialog.showBuildReport(); }

void DailyRebuildServices::saveIndexFile(std::string_view path, std::function<void()> then) {
  saveIndexFileThen(m_program, m_views, &m_work.runner(), std::string(path),
                    [then = std::move(then)](bool) { then(); });
}

void DailyRebuildServices::enableTimerAfter(std::int64_t ms) {
  QTimer::singleShot(static_cast<int>(ms), &m_dailyRebuildDialog,
                     [dialog = &m_dailyRebuildDialog] { dialog->setTimerEnabled(true); });
}

void DailyRebuildServices::setTimerEnabled(bool enabled) {
  m_dailyRebuildDialog.setTimerEnabled(enabled);
}

bool DailyRebuildServices::messageDialogShowing() {
  // The build's report is a message too: a rebuild would show it a second time.
  return m_messageWindow.isVisible() || m_buildDialog.reportShowing();
}

}  // namespace quillonet::ui
