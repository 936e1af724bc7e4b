// The build and the update as the user sees them: buildIndex and updateIndex of core/ with the main
// window's status texts, L_scan_path and busy cursor, the build dialog's status bar, stop and check
// box, and the messages that go with it.
#pragma once

#include <string_view>

#include "core/build_progress.h"
#include "core/index_build.h"
#include "core/index_update.h"
#include "state/program.h"
#include "support/program_views.h"

namespace quillonet {

// The build's progress on the windows: each document in the build dialog's status bar,
// the hourglass at each scan, the dialog's stop and CB_inclusief_subdirs, the notices in
// the message dialog.
class ViewsBuildProgress final : public BuildProgress {
 public:
  explicit ViewsBuildProgress(ProgramViews& views) : m_views(views) {}
  void showDocument(std::string_view status) override;
  void scanBegins() override;
  bool stopRequested() const override;
  bool includeSubdirectories() const override;
  void showNotice(const Message& message) override;

 private:
  ProgramViews& m_views;
};

// Runs the build (see buildIndex of core/). The main window says "Creating index" under
// the hourglass while it runs and what came of it after; a finished build shows its
// directory in L_scan_path, one that ran out of memory shows that it did.
BuildOutcome buildIndex(Program& program, ProgramViews& views, const BuildRequest& request = {});
// The same for the update (see updateIndex of core/): "Updating index" while it runs.
UpdateResult updateIndex(Program& program, ProgramViews& views);
UpdateResult updateIndexFrom(Program& program, ProgramViews& views, const KeptDocuments& file);

}  // namespace quillonet
