// quillonet-window-bench: the windows' build and search as a user runs them, for the
// side-by-side rows of bench/window_vs_cli.py. The whole program starts (windows, list
// files, settings in the caller's XDG directories), shows its main window, does one thing
// and ends, so that its time compares with a run of quillonet-cli doing the same.
//
//   quillonet-window-bench build DIR LISTDIR OUT  "Build index" on DIR, then Save as OUT
//   quillonet-window-bench search FILE WORD...    the index FILE loaded, then one search
//   quillonet-window-bench report DIR LISTDIR     "Build index" on DIR, then its report
//
// Prints the documents built or found and the milliseconds of the operation alone: the
// work quillonet-cli does for the same command (read the lists, build, save the index;
// load the index, search), with the windows shown and painted, without the start-up of
// Qt and of the windows, which is a constant of the window program. For report: the
// entries the report lists and the milliseconds from the end of the build until the
// report is on screen and painted (it is closed then).
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <string>
#include <vector>

#include "app/index_load_and_save.h"
#include "ui/startup.h"

namespace {

// "Build index", run to its end with the windows' event loop running, as a user waits.
void buildToItsEnd(quillonet::ui::RunningProgram& program) {
  program.buildDialog().startBuild({});
  while (program.work().busy()) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

int usage() {
  std::fputs(
      "usage: quillonet-window-bench build DIR LISTDIR OUT | search FILE WORD... | "
      "report DIR LISTDIR\n",
      stderr);
  return 64;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  if (arguments.size() < 3) return usage();
  const bool build = arguments[0] == "build";
  const bool report = arguments[0] == "report";
  if (build && arguments.size() != 4) return usage();
  if (report && arguments.size() != 3) return usage();
  if (!build && !report && arguments[0] != "search") return usage();

  using quillonet::ui::RunningProgram;
  RunningProgram program({});
  program.start();
  program.mainWindow().show();
  QApplication::processEvents();

  QElapsedTimer clock;
  std::int64_t count = 0;
  std::int64_t ms = -1;
  if (report) {
    program.program().programDirectory = arguments[2];
    program.store().setIndexedDirectory(arguments[1]);
    program.buildDialog().show();
    QApplication::processEvents();
    buildToItsEnd(program);
    count = static_cast<std::int64_t>(program.program().buildReport.problems().size());
    // The first thing the report's own event loop does: paint it, note the time, close.
    QTimer::singleShot(0, [&] {
      QWidget* shown = QApplication::activeModalWidget();
      if (shown == nullptr) return;
      shown->repaint();
      ms = clock.elapsed();
      shown->close();
    });
    clock.start();
    program.buildDialog().showBuildReport();
  } else if (build) {
    program.program().programDirectory = arguments[2];
    program.store().setIndexedDirectory(arguments[1]);
    program.buildDialog().show();
    QApplication::processEvents();
    clock.start();
    buildToItsEnd(program);
    quillonet::saveIndexFile(program.program(), program.views(), arguments[3]);
    QApplication::processEvents();
    count = program.store().documentCount();
  } else {
    std::string query;
    for (std::size_t i = 2; i < arguments.size(); ++i) query += (i > 2 ? " " : "") + arguments[i];
    clock.start();
    quillonet::loadIndexFile(program.program(), program.views(), arguments[1]);
    program.mainWindow().setQueryText(query);
    program.mainWindow().search();
    QApplication::processEvents();
    count = program.mainWindow().resultCount();
  }
  if (!report) ms = clock.elapsed();
  std::printf("%lld %lld\n", static_cast<long long>(count), static_cast<long long>(ms));
  return 0;
}
