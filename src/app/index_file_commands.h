// The Index menu commands: open, save, save as, the four recent files and create new
// index, with the unsaved-data question in front of those that replace the index (and of
// Exit). They keep indexFileDirectory, indexFileName, the working directory, the recent
// files and the caption in step with the index file in use.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "app/work_runner.h"
#include "platform/settings_store.h"
#include "state/program.h"
#include "support/command_dialogs.h"
#include "support/program_views.h"
#include "support/recent_menu_view.h"

namespace quillonet {

// What the commands use besides the program itself.
struct IndexCommands {
  Program& program;
  ProgramViews& views;
  platform::SettingsStore& settings;
  RecentMenuView& recentMenu;
  CommandDialogs& dialogs;
  // Where the loads and the saves run (the windows' runner); none: on the caller's thread,
  // at once.
  WorkRunner* runner = nullptr;
};

// indexFileDirectory + "/" + indexFileName + ".qlx", whole.
std::string currentIndexFilePath(const Program& program);

// When dataModified: asks whether to save first (Save; Save as in the classic mode), go
// on without saving, or call the command off. `then` is called with true when the
// command may go on: nothing was unsaved, the user chose not to save, or the save saved
// the index; called off (its Cancel, Escape, its close box), or a save that was cancelled
// or failed: with false, and the command does nothing. A save runs on the runner's
// thread: `then` comes at its end, by the owner's thread.
void askSaveFirst(IndexCommands& commands, std::function<void(bool mayGoOn)> then);
// The question before the program ends (Exit, the window's close box, the desktop
// logging out): `then` is told whether it may end, as askSaveFirst tells.
void mayEndProgram(IndexCommands& commands, std::function<void(bool mayEnd)> then);
void openIndex(IndexCommands& commands);
// Saves over the index file in use; an index that has no file (indexHasFile) is saved as
// Save as does, under a name the user chooses. `then` is called once the save has ended
// (or was called off).
void saveIndex(IndexCommands& commands, std::function<void()> then = {});
void saveIndexAs(IndexCommands& commands, std::function<void()> then = {});
// The recent files 1..4 of the Index menu, by slot. Asks the question once; the
// classic mode asks it again in openRecentIndexFile while the index is still unsaved.
void openRecentIndex(IndexCommands& commands, int slot);
// Asks the question, then loads directory/name.extension unless the slot holds no file.
void openRecentIndexFile(IndexCommands& commands, std::string_view directory, std::string_view name,
                         std::string_view extension);
void createIndex(IndexCommands& commands);

}  // namespace quillonet
