#include "app/index_load_and_save.h"

#include <string>

#include "persistence/index_file.h"
#include "persistence/io_error_text.h"
#include "support/bounded_string.h"
#include "support/decimal.h"
#include "support/message_catalogue.h"
#include "support/path_capacity.h"
#include "support/program_texts.h"

namespace quillonet {
namespace {

constexpr std::string_view kReadyStatus = "  Ready";
constexpr std::string_view kQueryBoxWhileSaving = "  loading . . . ";
constexpr std::string_view kQueryBoxAfterSave = " ";

Text255 joined(std::string_view a, std::string_view b, std::string_view c) {
  Text255 text(a);
  text.append(b);
  text.append(c);
  return text;
}

}  // namespace

bool saveIndexFile(Program& program, std::string_view path) {
  return saveIndexFile(program, path, savedFormat(program.compatibility, program.store.wordModel));
}

bool saveIndexFile(Program& program, std::string_view path, IndexFileFormat format) {
  // The status texts repaint the windows, whose events may run: the store is in use
  // from the first of them to the last.
  const IndexInUse inUse(program);
  MainWindowView& window = program.mainWindow;
  window.setStatusText(joined("  Saving ", heldPath(program.compatibility, path), "  . . ."));
  IndexFileSteps steps;
  steps.rowsBegin = [&window] {
    window.setBusyCursor(true);
    window.setQueryText(kQueryBoxWhileSaving);
  };
  const IndexFileOutcome outcome = writeIndexFileAs(program, path, format, steps);
  program.outOfMemory = outcome.result == IndexFileOutcome::Result::OutOfMemory;
  // A file that could not be created is named as it was given, whole.
  if (outcome.result == IndexFileOutcome::Result::OpenFailed)
    program.dialog.show(messages::fileWriteFailed(ioErrorText(outcome.ioError), path));
  if (outcome.result == IndexFileOutcome::Result::WriteFailed) {
    window.setBusyCursor(false);
    program.dialog.show(messages::fileWriteFailed(ioErrorText(outcome.ioError), outcome.path));
  }
  if (program.outOfMemory) {
    window.setBusyCursor(false);
    program.dialog.show(messages::outOfMemoryWhileSaving(outcome.path));
  }
  window.setQueryText(kQueryBoxAfterSave);
  window.setBusyCursor(false);
  window.setStatusText(kReadyStatus);
  return outcome.done();
}

bool loadIndexFile(Program& program, std::string_view path) {
  LineFile file(program.pendingIoError);
  return loadIndexFile(program, path, file);
}

bool loadIndexFile(Program& program, std::string_view pathArgument, LineFile& file) {
  const IndexInUse inUse(program);
  MainWindowView& window = program.mainWindow;
  const std::string path(heldPath(program.compatibility, pathArgument));
  window.setStatusText(joined("  Loading ", path, "  . . ."));
  IndexFileSteps steps;
  // A large file shows how far its load is, and the windows stay painted meanwhile.
  steps.rowsBegin = [&window] { window.setBusyCursor(true); };
  steps.progress = [&window, &path](int percent) {
    window.setStatusText(joined("  Loading ", decimal(percent) + " %  ", path));
  };
  steps.rowsEnd = [&window] { window.setBusyCursor(false); };
  steps.alive = [&window] { window.keepResponsive(); };
  steps.adopted = [&program] {
    // A copy: the dialog's change handler writes autoBuildTime while it runs.
    const Text250 time = program.store.autoBuildTime;
    program.dailyRebuildDialog.setRebuildTime(time);
    program.dailyRebuildDialog.setRebuildDaily(program.store.autoBuildEnabled);
  };
  const IndexFileOutcome outcome = readIndexFile(program, pathArgument, file, steps);
  program.outOfMemory = outcome.result == IndexFileOutcome::Result::OutOfMemory;
  switch (outcome.result) {
    case IndexFileOutcome::Result::OpenFailed:
      // A file that could not be opened is named as it was given, whole.
      program.dialog.show(messages::fileOpenFailed(ioErrorText(outcome.ioError), pathArgument));
      break;
    case IndexFileOutcome::Result::WrongVersion:
      program.dialog.show(messages::wrongVersion(path));
      break;
    case IndexFileOutcome::Result::OutOfMemory:
      window.setBusyCursor(false);
      program.dialog.show(messages::outOfMemoryWhileLoading(path));
      break;
    case IndexFileOutcome::Result::Damaged:
      program.dialog.show(messages::damagedIndexFile(path, outcome.problem));
      break;
    case IndexFileOutcome::Result::Done:
    case IndexFileOutcome::Result::WriteFailed:
      break;
  }
  if (outcome.done()) window.setCaption(mainWindowCaption(path));
  window.setScanPathText(joined("Document-directory: \"", program.store.indexedDirectory(), "\""));
  window.setStatusText(kReadyStatus);
  window.focusQueryBox();
  return outcome.done();
}

}  // namespace quillonet
