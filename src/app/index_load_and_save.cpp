/*
 * Runs loads and saves and shows their course in the windows. The functions ending in Then hand
 * the plain ones to runThen, which picks the thread. The saves all end in saveIndexFileAs and the
 * loads in the loadIndexFile that takes a LineFile; these leave the file work to writeIndexFileAs
 * and readIndexFile, passing callbacks for its steps. The outcome then becomes a dialog where one
 * is due, the outOfMemory flag and the returned bool, and the status line goes back to ready
 * whether or not the work succeeded.
 */
#include "app/index_load_and_save.h"

#include <memory>
#include <string>
#include <utility>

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

// `work` (which returns its result) on the runner, or here and now without one.
void runThen(WorkRunner* runner, std::function<bool()> work, std::function<void(bool)> then) {
  if (runner == nullptr) {
    const bool result = work();
    if (then) then(result);
    return;
  }
  // A busy runner takes no second job: the work is dropped, not queued, and then hears false at
  // once, just as after a failed load or save.
  if (runner->busy()) {
    if (then) then(false);
    return;
  }
  // Both callbacks share this flag, since start returns to the caller while the work may still be
  // running and a local variable would be gone by then. It begins as false, the value for work
  // that gave no result.
  auto result = std::make_shared<bool>(false);
  runner->start([result, work = std::move(work)] { *result = work(); },
                [result, then = std::move(then)] {
                  if (then) then(*result);
                });
}

}  // namespace

// The save in `format`, with the bytes of a binary file from `binaryBytes` when given.
static bool saveIndexFileAs(
    Program& program, ProgramViews& views, std::string_view path, IndexFileFormat format,
    std::function<void(const std::function<void(std::string_view)>& sink)> binaryBytes);

void saveIndexFileThen(Program& program, ProgramViews& views, WorkRunner* runner, std::string path,
                       std::function<void(bool saved)> then) {
  // The path is moved into the callback, which may run after this function has returned. The
  // program and the views are held by reference, so they must live until the work has ended.
  runThen(
      runner,
      [&program, &views, path = std::move(path)] { return saveIndexFile(program, views, path); },
      std::move(then));
}

void loadIndexFileThen(Program& program, ProgramViews& views, WorkRunner* runner, std::string path,
                       std::function<void(bool loaded)> then) {
  runThen(
      runner,
      [&program, &views, path = std::move(path)] { return loadIndexFile(program, views, path); },
      std::move(then));
}

bool saveIndexFile(Program& program, ProgramViews& views, std::string_view path) {
  return saveIndexFile(program, views, path, savedFormat(program.compatibility));
}

bool saveIndexFile(Program& program, ProgramViews& views, std::string_view path,
                   IndexFileFormat format) {
  return saveIndexFileAs(program, views, path, format, {});
}

bool saveIndexFileWith(
    Program& program, ProgramViews& views, std::string_view path,
    std::function<void(const std::function<void(std::string_view)>& sink)> binaryBytes) {
  return saveIndexFileAs(program, views, path, IndexFileFormat::Binary, std::move(binaryBytes));
}

static bool saveIndexFileAs(
    Program& program, ProgramViews& views, std::string_view path, IndexFileFormat format,
    std::function<void(const std::function<void(std::string_view)>& sink)> binaryBytes) {
  MainWindowView& window = views.mainWindow;
  window.setStatusText(joined("  Saving ", heldPath(program.compatibility, path), "  . . ."));
  IndexFileSteps steps;
  steps.binaryBytes = std::move(binaryBytes);
  // Runs when the writing reaches the rows, so a file that cannot be created need not have changed
  // the cursor or the query box.
  steps.rowsBegin = [&window] {
    window.setBusyCursor(true);
    window.setQueryText(kQueryBoxWhileSaving);
  };
  const IndexFileOutcome outcome = writeIndexFileAs(program, path, format, steps);
  // Assigned on every save, so a later one that does not run out of memory clears the flag again.
  program.outOfMemory = outcome.result == IndexFileOutcome::Result::OutOfMemory;
  // A file that could not be created is named as it was given, whole.
  if (outcome.result == IndexFileOutcome::Result::OpenFailed)
    views.dialog.show(messages::fileWriteFailed(ioErrorText(outcome.ioError), path));
  if (outcome.result == IndexFileOutcome::Result::WriteFailed) {
    window.setBusyCursor(false);
    views.dialog.show(messages::fileWriteFailed(ioErrorText(outcome.ioError), outcome.path));
  }
  if (program.outOfMemory) {
    window.setBusyCursor(false);
    views.dialog.show(messages::outOfMemoryWhileSaving(outcome.path));
  }
  // Reached on every outcome, because the rows may have begun before a failure; otherwise the
  // loading text and the busy cursor could stay behind.
  window.setQueryText(kQueryBoxAfterSave);
  window.setBusyCursor(false);
  window.setStatusText(kReadyStatus);
  return outcome.done();
}

bool loadIndexFile(Program& program, ProgramViews& views, std::string_view path) {
  LineFile file(program.pendingIoError);
  return loadIndexFile(program, views, path, file);
}

bool loadIndexFile(Program& program, ProgramViews& views, std::string_view pathArgument,
                   LineFile& file) {
  MainWindowView& window = views.mainWindow;
  // An owned copy for the texts shown, which the progress callback uses by reference during the
  // read. The file itself is opened by pathArgument, which may be longer than the held path.
  const std::string path(heldPath(program.compatibility, pathArgument));
  window.setStatusText(joined("  Loading ", path, "  . . ."));
  IndexFileSteps steps;
  // A large file shows how far its load is.
  steps.rowsBegin = [&window] { window.setBusyCursor(true); };
  steps.progress = [&window, &path](int percent) {
    // At 40 percent this reads "  Loading 40 %  " and then the path. The number stands before the
    // path, so a long path cannot push it out of the bounded text.
    window.setStatusText(joined("  Loading ", decimal(percent) + " %  ", path));
  };
  steps.rowsEnd = [&window] { window.setBusyCursor(false); };
  steps.adopted = [&program, &views] {
    // A copy: the dialog's change handler writes autoBuildTime while it runs.
    const Text250 time = program.store.autoBuildTime;
    // Fills the dialog from the settings just loaded, so that it does not go on showing those of
    // the previous index.
    views.dailyRebuildDialog.setRebuildTime(time);
    views.dailyRebuildDialog.setRebuildDaily(program.store.autoBuildEnabled);
  };
  const IndexFileOutcome outcome = readIndexFile(program, pathArgument, file, steps);
  program.outOfMemory = outcome.result == IndexFileOutcome::Result::OutOfMemory;
  switch (outcome.result) {
    case IndexFileOutcome::Result::OpenFailed:
      // A file that could not be opened is named as it was given, whole.
      views.dialog.show(messages::fileOpenFailed(ioErrorText(outcome.ioError), pathArgument));
      break;
    case IndexFileOutcome::Result::WrongVersion:
      views.dialog.show(messages::wrongVersion(path));
      break;
    case IndexFileOutcome::Result::OutOfMemory:
      // A read that ran out of memory may have stopped between rowsBegin and rowsEnd, so the
      // cursor is put back before the dialog opens.
      window.setBusyCursor(false);
      views.dialog.show(messages::outOfMemoryWhileLoading(path));
      break;
    case IndexFileOutcome::Result::Damaged:
      views.dialog.show(messages::damagedIndexFile(path, outcome.problem));
      break;
    case IndexFileOutcome::Result::Done:
    // Neither case has a message here: a finished load needs none, and a write failure belongs to
    // the saves.
    case IndexFileOutcome::Result::WriteFailed:
      break;
  }
  // Only a finished load changes the caption. The directory text below is set after a failure too,
  // from whatever directory the store holds by then, so that the window agrees with the store.
  if (outcome.done()) window.setCaption(mainWindowCaption(path));
  window.setScanPathText(joined("Document-directory: \"", program.store.indexedDirectory(), "\""));
  window.setStatusText(kReadyStatus);
  window.focusQueryBox();
  return outcome.done();
}

}  // namespace quillonet
