/*
 * Answers the index commands' questions with modal Qt dialogs over the main window. Opening and
 * saving share chooseFile, which returns the picked path in the local encoding, or nothing on
 * cancel. The file dialogs and the warning suspend the busy cursor while they wait, so a user is
 * not asked to choose under an hourglass.
 */
#include "ui/index_command_dialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QMessageBox>

#include "support/message_catalogue.h"
#include "ui/build_dialog.h"
#include "ui/busy_cursor.h"
#include "ui/text_convert.h"

namespace quillonet::ui {

IndexCommandDialogs::IndexCommandDialogs(QWidget& mainWindow, BuildDialog& buildDialog,
                                         BusyCursor& cursor)
    : m_mainWindow(mainWindow), m_buildDialog(buildDialog), m_cursor(cursor) {}

std::optional<std::string> IndexCommandDialogs::chooseFileToOpen(std::string_view fileName) {
  return chooseFile(fileName, false);
}

std::optional<std::string> IndexCommandDialogs::chooseFileToSave(std::string_view fileName) {
  return chooseFile(fileName, true);
}

std::optional<std::string> IndexCommandDialogs::chooseFile(std::string_view fileName, bool save) {
  QFileDialog dialog(&m_mainWindow, save ? "Save as" : "Open", QDir::currentPath(),
                     kIndexFileFilter);
  dialog.setObjectName(save ? "SaveDialog1" : "OpenDialog1");
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  // Open takes a name that does not exist too: the load reports it.
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
  dialog.setDefaultSuffix("qlx");
  dialog.selectFile(fromLocalPath(fileName));
  int answer = QDialog::Rejected;
  {
    // The inner block ends the suspension as soon as exec() returns, so a busy cursor is back
    // before the answer is handled.
    const BusyCursor::Suspend normalCursor(m_cursor);
    answer = dialog.exec();
  }
  // An accepted dialog with no file selected counts as cancelled, which also keeps first() below
  // off an empty list.
  if (answer != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return toLocalPath(dialog.selectedFiles().first());
}

void IndexCommandDialogs::showCannotFindDirectory(std::string_view directory) {
  const BusyCursor::Suspend normalCursor(m_cursor);
  // The directory goes on a line of its own; an empty one is shown as "/", so that line is never
  // blank.
  QMessageBox::warning(&m_mainWindow, "Warning",
                       fromCp1252(messages::kCannotFindDirectory) + "\n" +
                           (directory.empty() ? QStringLiteral("/") : fromLocalPath(directory)),
                       QMessageBox::Ok);
}

void IndexCommandDialogs::showBuildDialog() { m_buildDialog.showModal(); }

}  // namespace quillonet::ui
