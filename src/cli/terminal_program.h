// TerminalProgram: the whole program on the terminal for one command of quillonet-cli:
// the one store, the terminal's windows and the state of the run.
#pragma once

#include <string>

#include "cli/command_line.h"
#include "cli/progress_line.h"
#include "cli/terminal_views.h"
#include "state/index_store.h"
#include "state/program.h"
#include "support/compatibility.h"
#include "support/message_catalogue.h"
#include "support/program_views.h"

namespace quillonet::cli {

inline Compatibility compatibilityOf(const CommandLine& line) {
  Compatibility compatibility;
  compatibility.classicCapacity = line.classic;
  compatibility.rawDocuments = line.rawDocuments;
  return compatibility;
}

class TerminalProgram {
 public:
  TerminalProgram(const CommandLine& line, const std::string& listDirectory)
      : m_store(StoreCapacities::of(compatibilityOf(line))),
        m_progress(ProgressLine::forStandardError()),
        m_dialog(stderr, &m_progress),
        m_buildDialog(m_store, m_progress, line.subdirectories),
        m_views{m_dialog, m_mainWindow, m_buildDialog, m_dailyRebuildDialog},
        m_program(m_store) {
    m_program.programDirectory = listDirectory;
    m_program.compatibility = compatibilityOf(line);
    // Scripts read one line per entry that could not be indexed, as it happens.
    m_program.buildReport.onProblem = [this](const BuildProblem& problem) {
      m_dialog.show(messages::documentOpenFailed(problem.reason, problem.path));
    };
  }

  IndexStore& store() { return m_store; }
  Program& program() { return m_program; }
  ProgramViews& views() { return m_views; }
  ProgressLine& progress() { return m_progress; }

 private:
  IndexStore m_store;
  ProgressLine m_progress;
  TerminalDialog m_dialog;
  TerminalMainWindow m_mainWindow;
  TerminalBuildDialog m_buildDialog;
  TerminalDailyRebuildDialog m_dailyRebuildDialog;
  ProgramViews m_views;
  Program m_program;
};

}  // namespace quillonet::cli
