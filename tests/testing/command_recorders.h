// Recorders for the Index menu commands: the recent-file items of the menu, and the
// commands' modal dialogs answered from a script.
#pragma once

#include <array>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/command_dialogs.h"
#include "support/recent_menu_view.h"

namespace quillonet::testing {

class RecordingRecentMenu : public RecentMenuView {
 public:
  struct Item {
    std::string caption;
    bool visible = false;
  };
  void setRecentItem(int slot, std::string_view caption, bool visible) override;
  void setRecentSeparatorVisible(bool visible) override { separatorVisible = visible; }

  // items[1] .. items[4]; items[0] is unused.
  std::array<Item, 5> items;
  bool separatorVisible = false;
  int itemUpdates = 0;
};

class ScriptedCommandDialogs : public CommandDialogs {
 public:
  std::optional<std::string> chooseFileToOpen(std::string_view fileName) override;
  std::optional<std::string> chooseFileToSave(std::string_view fileName) override;
  void showCannotFindDirectory(std::string_view directory) override;
  std::vector<std::string> cannotFindDirectories;  // the directories named, in order
  void showBuildDialog() override;

  // The answers of the next Open and Save as dialogs; cancelled once they run out.
  std::deque<std::optional<std::string>> openAnswers;
  std::deque<std::optional<std::string>> saveAnswers;
  // The file name each dialog was shown with, and the working directory it started in.
  std::vector<std::string> openShownWith;
  std::vector<std::string> saveShownWith;
  std::vector<std::string> openStartDirectories;
  std::vector<std::string> saveStartDirectories;
  int cannotFindDirectoryCount = 0;
  int buildDialogCount = 0;
  // Runs while the build dialog is up (a test looks at the window at that moment).
  std::function<void()> whileBuildDialogShown;
  // Every dialog in the order shown: "open", "save", "cannot-find", "build".
  std::vector<std::string> events;
};

}  // namespace quillonet::testing
