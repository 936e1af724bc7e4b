/*
 * Wraps the core build and updates in what the windows show. The public functions pass their core
 * call as a lambda to shownWhileRun, which sets the running text and hourglass, hands the call a
 * progress object bound to the views, and turns the returned outcome into the closing texts. While
 * the core runs, that object carries its status and notices to the dialogs and brings the user's
 * stop and check box back.
 */
#include "app/index_build_shown.h"

#include "support/bounded_string.h"
#include "support/message_catalogue.h"

namespace quillonet {
namespace {

constexpr std::string_view kCreatingStatus = "  Creating index";
// Ends in a blank because the directory is appended to it.
constexpr std::string_view kCreatedStatus = "  New index created for ";
// This text and the next two close updates as well as builds, so their wording has to fit both.
constexpr std::string_view kStoppedStatus = "  Build stopped: the index is the one of before";
constexpr std::string_view kNotCreatedStatus = "  No new index: a list file cannot be read";
constexpr std::string_view kOutOfMemoryStatus =
    "  No new index: out of memory; the index is the one of before";
constexpr std::string_view kUpdatingStatus = "  Updating index";
constexpr std::string_view kUpdatedStatus = "  Index updated for ";
constexpr std::string_view kScanPathPrefix = "Document-directory: ";

}  // namespace

void ViewsBuildProgress::showDocument(std::string_view status) {
  m_views.buildDialog.setStatusText(status);
}

// A notice shown part way may have taken the hourglass away.
void ViewsBuildProgress::scanBegins() { m_views.mainWindow.setBusyCursor(true); }

bool ViewsBuildProgress::stopRequested() const { return m_views.buildDialog.stopRequested(); }

// Read from the check box at each call; no copy is kept here.
bool ViewsBuildProgress::includeSubdirectories() const {
  return m_views.buildDialog.includeSubdirectories();
}

void ViewsBuildProgress::showNotice(const Message& message) { m_views.dialog.show(message); }

namespace {

// The build or the update `run` with the main window's hourglass and texts.
template <class Run>
BuildOutcome shownWhileRun(Program& program, ProgramViews& views, std::string_view runningStatus,
                           std::string_view finishedStatus, Run run) {
  MainWindowView& window = views.mainWindow;
  window.setStatusText(runningStatus);
  window.setBusyCursor(true);
  ViewsBuildProgress progress(views);
  const BuildOutcome outcome = run(progress);
  // Taken away before the outcome is shown, so the out-of-memory message does not wait for its
  // answer under an hourglass.
  window.setBusyCursor(false);
  switch (outcome) {
    case BuildOutcome::ListFileFailed:
      window.setStatusText(kNotCreatedStatus);
      break;
    case BuildOutcome::Stopped:
      window.setStatusText(kStoppedStatus);
      break;
    case BuildOutcome::OutOfMemory:
      window.setStatusText(kOutOfMemoryStatus);
      views.dialog.show(
          messages::outOfMemoryWhileBuilding(program.buildReport.documentsWhenMemoryRanOut()));
      break;
    case BuildOutcome::Finished: {
      const std::string_view directory = program.store.indexedDirectory();
      Text255 status(finishedStatus);
      status += directory;
      window.setStatusText(status);
      // For the directory /data the label reads: Document-directory: "/data".
      Text255 scanPath(kScanPathPrefix);
      scanPath += "\"";
      scanPath += directory;
      scanPath += "\"";
      window.setScanPathText(scanPath);
      break;
    }
  }
  return outcome;
}

}  // namespace

BuildOutcome buildIndex(Program& program, ProgramViews& views, const BuildRequest& request) {
  // The BuildProgress argument selects the core overload; passing views here would call this same
  // function again.
  return shownWhileRun(
      program, views, kCreatingStatus, kCreatedStatus,
      [&](BuildProgress& progress) { return buildIndex(program, progress, request); });
}

UpdateResult updateIndex(Program& program, ProgramViews& views) {
  UpdateResult result;
  // The lambda fills the whole result by reference, while shownWhileRun needs only the outcome and
  // returns it unchanged.
  result.outcome =
      shownWhileRun(program, views, kUpdatingStatus, kUpdatedStatus, [&](BuildProgress& progress) {
        result = updateIndex(program, progress);
        return result.outcome;
      });
  return result;
}

// Shows the same texts as updateIndex; only the core call differs, which also receives the kept
// documents.
UpdateResult updateIndexFrom(Program& program, ProgramViews& views, const KeptDocuments& file) {
  UpdateResult result;
  result.outcome =
      shownWhileRun(program, views, kUpdatingStatus, kUpdatedStatus, [&](BuildProgress& progress) {
        result = updateIndexFrom(program, progress, file);
        return result.outcome;
      });
  return result;
}

}  // namespace quillonet
