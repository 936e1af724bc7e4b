#include "cli/watch_command.h"

#include <cstdio>
#include <string>
#include <string_view>

#include "app/index_build_shown.h"
#include "app/index_load_and_save.h"
#include "app/index_watch.h"
#include "app/problems_told.h"
#include "cli/stop_signals.h"
#include "cli/terminal_program.h"
#include "core/index_update.h"
#include "platform/clock.h"
#include "platform/process.h"
#include "support/data_directory.h"
#include "support/decimal.h"
#include "support/program_texts.h"

namespace quillonet::cli {
namespace {

void complain(std::string_view text) {
  const std::string line = std::string(kProgramName) + ": " + std::string(text) + "\n";
  (void)std::fwrite(line.data(), 1, line.size(), stderr);
  (void)std::fflush(stderr);
}

// The index brought up to date with its folders, as update does. What the update could
// not read is told once, not at every update (`told`).
UpdateOutcome updateFromTree(TerminalProgram& terminal, ProblemsTold& told, const ChangeBatch&) {
  const UpdateResult result = updateIndex(terminal.program(), terminal.views());
  if (result.outcome == BuildOutcome::Finished) told.updateEnded();
  terminal.progress().clear();
  return result.changed() ? UpdateOutcome::Changed : UpdateOutcome::Unchanged;
}

}  // namespace

int runWatch(const CommandLine& line) {
  const std::string listDirectory = withoutTrailingSlashes(
      line.listDirectory.empty() ? dataDirectory(platform::executableDirectory())
                                 : line.listDirectory);
  TerminalProgram terminal(line, listDirectory);
  Program& program = terminal.program();
  if (!loadIndexFile(program, terminal.views(), line.indexFile))
    return program.outOfMemory ? kExitOutOfMemory : kExitIndexFileFailed;
  // Each save makes the search aids while the file goes to the disk.
  program.searchAidsAfterBuild = false;
  catchStopSignals();

  IndexWatchSettings settings;
  settings.folders = watchedFolders(terminal.store(), line.subdirectories);
  settings.leftOut = leftOutOfIndex(terminal.store());
  // A search reads the file: the save follows the update at once, but no more than once
  // a second; a burst of changes comes within a tenth of a second.
  settings.times.settleMs = 100;
  settings.times.saveQuietMs = 0;
  settings.times.saveIntervalMs = 1000;
  bool saveFailed = false;
  IndexWatchHooks hooks;
  ProblemsTold told;
  const auto tell = program.buildReport.onProblem;
  program.buildReport.onProblem = [&told, tell](const BuildProblem& problem) {
    if (told.isNews(problem)) tell(problem);
  };
  hooks.update = [&](const ChangeBatch& batch) { return updateFromTree(terminal, told, batch); };
  hooks.save = [&] {
    saveFailed = !saveIndexFile(program, terminal.views(), line.indexFile);
    if (!saveFailed)
      complain("saved '" + line.indexFile + "': " + decimal(terminal.store().documentCount()) +
               " documents");
    return !saveFailed;
  };
  hooks.notice = [](const std::string& line1, const std::string& line2) {
    complain(line1);
    complain(line2);
  };
  hooks.clock = [] { return platform::tickCount(); };
  std::string folders;
  for (const platform::WatchedFolder& folder : settings.folders)
    folders += (folders.empty() ? "'" : ", '") + (folder.path.empty() ? "/" : folder.path) + "'";
  complain("watching " + folders + " for '" + line.indexFile +
           "'; Ctrl+C or SIGTERM saves and stops");
  IndexWatch watch(settings, hooks);
  watch.run(stopSignalDescriptor(), [] { return stopSignal() != 0; });
  if (saveFailed) return program.outOfMemory ? kExitOutOfMemory : kExitIndexFileFailed;
  return kExitOk;
}

}  // namespace quillonet::cli
