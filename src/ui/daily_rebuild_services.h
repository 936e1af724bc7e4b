// DailyRebuildServices: what a tick of the daily rebuild's timer uses of the running
// program: the clock text, the work on the store, the build dialog's "Build index", the
// save, the timer itself and the message dialog's state.
#pragma once

#include "app/daily_rebuild.h"
#include "support/program_views.h"

namespace quillonet::ui {

class BuildDialog;
class WindowWork;
class DailyRebuildDialog;
class MessageWindow;

class DailyRebuildServices : public RebuildServices {
 public:
  DailyRebuildServices(Program& program, ProgramViews& views, WindowWork& work,
                       BuildDialog& buildDialog, DailyRebuildDialog& dailyRebuildDialog,
                       MessageWindow& messageWindow);

  std::string timeText() override;
  bool workRunning() override;
  void runBuild(std::function<void(bool built)> then) override;
  void showBuildReport() override;
  void saveIndexFile(std::string_view path, std::function<void()> then) override;
  void enableTimerAfter(std::int64_t ms) override;
  void setTimerEnabled(bool enabled) override;
  bool messageDialogShowing() override;

 private:
  Program& m_program;
  ProgramViews& m_views;
  WindowWork& m_work;
  BuildDialog& m_buildDialog;
  DailyRebuildDialog& m_dailyRebuildDialog;
  MessageWindow& m_messageWindow;
};

}  // namespace quillonet::ui
