#include "state/program.h"

#include "state/viewed_document.h"

namespace quillonet {

Program::Program(IndexStore& theStore, MessageDialog& theDialog, MainWindowView& theMainWindow,
                 BuildDialogView& theBuildDialog, TimerDialogView& theTimerDialog)
    : store(theStore),
      dialog(theDialog),
      mainWindow(theMainWindow),
      buildDialog(theBuildDialog),
      timerDialog(theTimerDialog),
      viewedDocument(std::make_unique<ViewedDocument>()) {}

Program::~Program() = default;

}  // namespace quillonet
