// ProgramViews: the windows the commands talk to (the message dialog, the main window,
// the build dialog and the daily-rebuild dialog), handed beside the Program to the
// commands of app/ and query/ by the skins that implement them.
#pragma once

#include "support/build_dialog_view.h"
#include "support/daily_rebuild_view.h"
#include "support/main_window_view.h"
#include "support/message_dialog.h"

namespace quillonet {

struct ProgramViews {
  MessageDialog& dialog;
  MainWindowView& mainWindow;
  BuildDialogView& buildDialog;
  DailyRebuildView& dailyRebuildDialog;
};

}  // namespace quillonet
