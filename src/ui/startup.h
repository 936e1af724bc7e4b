// RunningProgram: the program while it runs: its five windows (created hidden in this
// order and alive until the end), the one index store, the state of the run and the
// services the windows hand the work to. start() runs the start-up sequence up to the
// event loop.
#pragma once

#include <string>
#include <vector>

#include "app/index_file_commands.h"
#include "platform/desktop_launcher.h"
#include "platform/qsettings_store.h"
#include "state/index_store.h"
#include "state/program.h"
#include "support/program_views.h"
#include "ui/about_dialog.h"
#include "ui/build_dialog.h"
#include "ui/busy_cursor.h"
#include "ui/daily_rebuild_dialog.h"
#include "ui/index_command_dialogs.h"
#include "ui/live_index.h"
#include "ui/main_window.h"
#include "ui/message_window.h"
#include "ui/window_work.h"

namespace quillonet::ui {

class RunningProgram {
 public:
  // Creates the windows; the application object exists already. `parameters` are the
  // command line without the program path. Tests may ask for a smaller store.
  explicit RunningProgram(std::vector<std::string> parameters,
                          StoreCapacities capacities = StoreCapacities::large(),
                          Compatibility compatibility = {});
  // Stops a build that still runs and waits for the work on the store to end.
  ~RunningProgram();
  RunningProgram(const RunningProgram&) = delete;
  RunningProgram& operator=(const RunningProgram&) = delete;

  // Everything from the first values of the state to the hint switch: afterwards the
  // main window is ready to be shown and the event loop to run.
  void start();

  MainWindow& mainWindow() { return m_mainWindow; }
  WindowWork& work() { return m_work; }
  BuildDialog& buildDialog() { return m_buildDialog; }
  MessageWindow& messageWindow() { return m_messageWindow; }
  AboutDialog& aboutDialog() { return m_aboutDialog; }
  DailyRebuildDialog& dailyRebuildDialog() { return m_dailyRebuildDialog; }
  IndexStore& store() { return m_store; }
  Program& program() { return m_program; }
  ProgramViews& views() { return m_views; }
  IndexCommands& commands() { return m_commands; }
  LiveIndex& liveIndex() { return m_liveIndex; }

 private:
  void initProgramState();
  void resetIndexState();
  void applyHintSwitch();

  std::vector<std::string> m_parameters;
  // First of all: when the system cannot provide the tables, the program ends before any
  // window exists.
  IndexStore m_store;
  BusyCursor m_cursor;
  // The runner of the long work on the store; the program waits for it before the rest
  // goes.
  WindowWork m_work;
  // The windows are made in this order, the main window first (it is every other one's
  // parent). Each is handed its context in its constructor: what is made before it is
  // ready to use (the build dialog watches the message and daily-rebuild dialogs); what
  // comes after it (the program, the commands, the launcher, the windows below it) is
  // only kept as a reference and used from start() on, when everything exists.
  MainWindow m_mainWindow;
  MessageWindow m_messageWindow;
  AboutDialog m_aboutDialog;
  DailyRebuildDialog m_dailyRebuildDialog;
  BuildDialog m_buildDialog;
  ProgramViews m_views;
  Program m_program;
  platform::QSettingsStore m_settings;
  platform::DesktopLauncher m_launcher;
  IndexCommandDialogs m_dialogs;
  IndexCommands m_commands;
  // Follows the index in use after every job of the work.
  LiveIndex m_liveIndex;
};

}  // namespace quillonet::ui
