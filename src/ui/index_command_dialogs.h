// IndexCommandDialogs: the modal choices of the Index menu commands as Qt dialogs: the
// Open and Save as file dialogs, the "Cannot find directory" warning and the build
// dialog.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "support/command_dialogs.h"

class QWidget;

namespace quillonet::ui {

class BusyCursor;
class BuildDialog;

// The filter of both file dialogs, as Qt writes it.
inline constexpr const char* kIndexFileFilter = "Quillonet Index files (*.qlx)";

class IndexCommandDialogs : public CommandDialogs {
 public:
  IndexCommandDialogs(QWidget& mainWindow, BuildDialog& buildDialog, BusyCursor& cursor);

  // Both start in the working directory with `fileName` shown; a typed name without an
  // extension gets ".qlx". The chosen file need not exist; replacing one asks nothing.
  std::optional<std::string> chooseFileToOpen(std::string_view fileName) override;
  std::optional<std::string> chooseFileToSave(std::string_view fileName) override;
  void showCannotFindDirectory(std::string_view directory) override;
  void showBuildDialog() override;

 private:
  std::optional<std::string> chooseFile(std::string_view fileName, bool save);

  QWidget& m_mainWindow;
  BuildDialog& m_buildDialog;
  BusyCursor& m_cursor;
};

}  // namespace quillonet::ui
