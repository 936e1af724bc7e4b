// DailyRebuildServices: what a tick of the daily rebuild's timer uses of the running
// program: the clock text, the build dialog's "Build index", the save, the pause with
// the window messages running, the timer itself and the message dialog's state.
#pragma once

#include "app/daily_rebuild.h"
#include "ui/event_loop_pump.h"

namespace quillonet::ui {

class BuildDialog;
class DailyRebuildDialog;
class MessageWindow;

class DailyRebuildServices : public RebuildServices {
 public:
  DailyRebuildServices(Program& program, BuildDialog& buildDialog,
                       DailyRebuildDialog& dailyRebuildDialog, MessageWindow& messageWindow);

  std::string timeText() override;
  bool runBuild() override;
  void showBuildReport() override;
  void saveIndexFile(std::string_view path) override;
  void pauseWithEvents(std::int64_t ms) override;
  void setTimerEnabled(bool enabled) override;
  bool messageDialogShowing() override;

 private:
  Program& m_program;
  BuildDialog& m_buildDialog;
  DailyRebuildDialog& m_dailyRebuildDialog;
  MessageWindow& m_messageWindow;
  EventLoopPump m_pump;
};

}  // namespace quillonet::ui
