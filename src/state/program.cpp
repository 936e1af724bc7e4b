#include "state/program.h"

#include "state/viewed_document.h"

namespace quillonet {

Program::Program(IndexStore& theStore, MessageDialog& theDialog, MainWindowView& theMainWindow,
                 BuildDialogView& theBuildDialog, DailyRebuildView& theDailyRebuildDialog)
    : store(theStore),
      dialog(theDialog),
      mainWindow(theMainWindow),
      buildDialog(theBuildDialog),
      dailyRebuildDialog(theDailyRebuildDialog),
      viewedDocument(std::make_unique<ViewedDocument>()) {}

Program::~Program() = default;

}  // namespace quillonet
