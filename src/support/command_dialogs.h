// CommandDialogs: the modal choices the Index menu commands need of the windows: the
// two file dialogs, the "Cannot find directory" warning and the build-index dialog.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quillonet {

class CommandDialogs {
 public:
  virtual ~CommandDialogs() = default;
  // The Open dialog (filter "Quillonet Index files (*.qlx)|*.qlx", default suffix "qlx")
  // started in the current directory with `fileName` shown; the chosen full file name,
  // or nothing when cancelled.
  virtual std::optional<std::string> chooseFileToOpen(std::string_view fileName) = 0;
  // The Save as dialog, the same way; replacing an existing file asks nothing.
  virtual std::optional<std::string> chooseFileToSave(std::string_view fileName) = 0;
  // The platform's warning box with the text "Cannot find directory", the directory
  // below it, and OK.
  virtual void showCannotFindDirectory(std::string_view directory) = 0;
  // Shows the build-index dialog modally; returns when it is closed.
  virtual void showBuildDialog() = 0;
};

}  // namespace quillonet
