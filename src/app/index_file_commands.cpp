#include "app/index_file_commands.h"

#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "app/index_file_in_use.h"
#include "app/index_load_and_save.h"
#include "platform/process.h"
#include "support/fold_upper.h"
#include "support/message_catalogue.h"
#include "support/path_capacity.h"
#include "support/program_texts.h"
#include "support/recent_files.h"

namespace quillonet {
namespace {

constexpr std::string_view kIndexExtension = "qlx";
constexpr std::string_view kEmptySlotName = "NONAME";
// The ".qlx" (or whatever four characters end the chosen name) that the split removes.
constexpr std::size_t kExtensionWithDot = 4;

// Makes `directory` the working directory; shows "Cannot find directory" and returns
// false when that fails. An error left by earlier unchecked work is dropped first, so
// only this change can fail the check.
bool changeDirectoryChecked(IndexCommands& commands, std::string_view directory) {
  PendingIoError& pending = commands.program.pendingIoError;
  pending.take();
  if (const std::int32_t code = platform::changeDirectory(directory); code != 0)
    pending.record(code);
  if (pending.take() == 0) return true;
  commands.dialogs.showCannotFindDirectory(directory);
  return false;
}

// The name of a chosen file without the four characters of its extension. A name too
// short for that keeps everything before its last '.', or all of it without a '.'.
std::string nameWithoutExtension(const Program& program, std::string_view chosenName) {
  std::string name(heldPath(program.compatibility, chosenName));
  if (name.size() >= kExtensionWithDot) {
    name.resize(name.size() - kExtensionWithDot);
  } else if (const std::size_t dot = name.rfind('.'); dot != std::string::npos) {
    name.resize(dot);
  }
  return name;
}

// indexFileDirectory and indexFileName from the full file name a file dialog returned:
// the directory is everything before the last '/' (the root gives ""), the name what
// follows it without its extension. A name without any '/' lies in the working
// directory.
void splitChosenPath(Program& program, std::string_view chosen) {
  IndexStore& store = program.store;
  const std::size_t slash = chosen.rfind('/');
  if (slash == std::string_view::npos) {
    store.indexFileDirectory = heldPath(program.compatibility, platform::currentDirectory());
    store.indexFileName = nameWithoutExtension(program, chosen);
    return;
  }
  // The directory part with its '/' is cut to the longest held path before the '/' comes
  // off, so a directory that long or longer keeps one character less.
  std::string directory(heldPath(program.compatibility, chosen.substr(0, slash + 1)));
  directory.pop_back();
  store.indexFileDirectory = directory;
  store.indexFileName = nameWithoutExtension(program, chosen.substr(slash + 1));
}

void recordRecentFile(IndexCommands& commands) {
  const IndexStore& store = commands.program.store;
  const std::size_t longest = longestHeldPath(commands.program.compatibility);
  addRecentFile(commands.settings, store.indexFileDirectory, store.indexFileName, kIndexExtension,
                longest);
  refreshRecentMenu(commands.settings, commands.recentMenu, longest);
}

// The index file in use, as the caption names it and Save writes it.
struct IndexFileName {
  std::string directory;
  std::string name;
};

IndexFileName indexFileName(const IndexStore& store) {
  return {store.indexFileDirectory, store.indexFileName};
}

// Loads `path`, the file the store's names now give, on the commands' runner. A file that
// fails to load does not become the index file in use: the names go back to `before`,
// so that Save never writes into a file the user could not open. `then` follows, with
// true when the file was loaded.
void loadOrKeepNames(IndexCommands& commands, std::string path, const IndexFileName& before,
                     std::function<void(bool loaded)> then) {
  Program& program = commands.program;
  loadIndexFileThen(program, commands.views, commands.runner, std::move(path),
                    [&program, before, then = std::move(then)](bool loaded) {
                      if (loaded) {
                        keepIndexFile(program);
                      } else {
                        program.store.indexFileDirectory = before.directory;
                        program.store.indexFileName = before.name;
                      }
                      then(loaded);
                    });
}

void clearResultsAndMemo(MainWindowView& window) {
  window.clearMemo();
  window.clearResults();
}

// A recent file's open after the question: openRecentIndexFile without it.
void loadRecentIndex(IndexCommands& commands, std::string_view directoryArgument,
                     std::string_view nameArgument, std::string_view extensionArgument) {
  Program& program = commands.program;
  const std::string_view directory = heldPath(program.compatibility, directoryArgument);
  const std::string_view name = heldPath(program.compatibility, nameArgument);
  const std::string_view extension = heldPath(program.compatibility, extensionArgument);
  if (foldUpper(name) == kEmptySlotName) return;
  // Unchecked: a failure is left for the next guarded open, which starts afresh.
  if (const std::int32_t code = platform::changeDirectory(directory); code != 0)
    program.pendingIoError.record(code);
  const IndexFileName before = indexFileName(program.store);
  program.store.indexFileDirectory = directory;
  program.store.indexFileName = name;
  // Joined whole: a path too long to hold is refused by the load, not cut.
  std::string path(directory);
  path += '/';
  path += name;
  path += '.';
  path += extension;
  loadOrKeepNames(commands, std::move(path), before,
                  [&window = commands.views.mainWindow](bool) { window.setBusyCursor(false); });
}

}  // namespace

std::string currentIndexFilePath(const Program& program) {
  std::string path(program.store.indexFileDirectory);
  path += '/';
  path += program.store.indexFileName;
  path += '.';
  path += kIndexExtension;
  return path;
}

void askSaveFirst(IndexCommands& commands, std::function<void(bool mayGoOn)> then) {
  Program& program = commands.program;
  if (!program.store.dataModified) {
    then(true);
    return;
  }
  // The classic question keeps its texts, and its first button is Save as.
  const bool classic = program.compatibility.classicCapacity;
  switch (commands.views.dialog.show(classic ? messages::saveFirstQuestion()
                                             : messages::saveOrDiscardQuestion())) {
    case DialogResult::Second:
      then(true);
      return;
    case DialogResult::Cancel:
      then(false);
      return;
    case DialogResult::Ok:
      break;
  }
  // A save dialog that was cancelled, or a save that failed, keeps the unsaved index.
  auto saved = [&commands, then = std::move(then)] { then(!commands.program.store.dataModified); };
  if (classic) {
    saveIndexAs(commands, std::move(saved));
  } else {
    saveIndex(commands, std::move(saved));
  }
}

void mayEndProgram(IndexCommands& commands, std::function<void(bool mayEnd)> then) {
  Program& program = commands.program;
  if (!program.indexKeptCurrent || !program.store.dataModified) {
    askSaveFirst(commands, std::move(then));
    return;
  }
  // An index kept current is saved to its file as it changes: the end saves the last of
  // it the same way, unasked; a save that fails asks.
  saveIndex(commands, [&commands, then = std::move(then)]() mutable {
    if (!commands.program.store.dataModified) {
      then(true);
      return;
    }
    commands.program.indexKeptCurrent = false;
    askSaveFirst(commands, std::move(then));
  });
}

namespace {

// Open after the question.
void chooseAndOpenIndex(IndexCommands& commands) {
  Program& program = commands.program;
  MainWindowView& window = commands.views.mainWindow;
  clearResultsAndMemo(window);
  // The dialog starts in the working directory; when it cannot be that of the index
  // file in use, the warning is shown and the dialog still comes up.
  changeDirectoryChecked(commands, program.store.indexFileDirectory);
  window.setBusyCursor(true);
  const std::optional<std::string> chosen =
      commands.dialogs.chooseFileToOpen(program.store.indexFileName);
  if (chosen && !pathHeldWhole(program.compatibility, *chosen)) {
    // Refused by the load itself, which names the whole path; the index file in use and
    // the recent files stay as they were.
    loadIndexFile(program, commands.views, *chosen);
  } else if (chosen) {
    const IndexFileName before = indexFileName(program.store);
    splitChosenPath(program, *chosen);
    loadOrKeepNames(commands, currentIndexFilePath(program), before,
                    [&commands, &window](bool loaded) {
                      // Only a file that loaded enters the recent files.
                      if (loaded) recordRecentFile(commands);
                      clearResultsAndMemo(window);
                      window.setBusyCursor(false);
                    });
    return;
  }
  clearResultsAndMemo(window);
  window.setBusyCursor(false);
}

// A recent file's open after the question.
void openRecentSlot(IndexCommands& commands, int slot) {
  // Read after the question: a Save as made from it has already moved the slots.
  const char digit = static_cast<char>('0' + slot);
  const std::size_t longest = longestHeldPath(commands.program.compatibility);
  const std::string directory =
      readSetting(commands.settings, std::string("menu_path_") + digit, longest);
  const std::string name =
      readSetting(commands.settings, std::string("menu_file_") + digit, longest);
  const std::string extension =
      readSetting(commands.settings, std::string("menu_ext_") + digit, longest);
  if (!changeDirectoryChecked(commands, directory)) return;
  // The classic command asks once more when the index is still unsaved; otherwise the
  // answer given holds for the whole command.
  if (commands.program.compatibility.classicCapacity) {
    openRecentIndexFile(commands, directory, name, extension);
  } else {
    loadRecentIndex(commands, directory, name, extension);
  }
}

// The save as the user sees it ends: the hourglass goes and the query box has the focus.
void endSaveAs(MainWindowView& window, const std::function<void()>& then) {
  window.setBusyCursor(false);
  window.focusQueryBox();
  if (then) then();
}

}  // namespace

void openIndex(IndexCommands& commands) {
  askSaveFirst(commands, [&commands](bool mayGoOn) {
    if (mayGoOn) chooseAndOpenIndex(commands);
  });
}

void saveIndex(IndexCommands& commands, std::function<void()> then) {
  Program& program = commands.program;
  // Never over the file of another index, nor into the working directory unasked.
  if (!indexHasFile(program)) {
    saveIndexAs(commands, std::move(then));
    return;
  }
  MainWindowView& window = commands.views.mainWindow;
  window.setBusyCursor(true);
  auto saved = [&commands, &window, then = std::move(then)](bool done) {
    if (done) keepIndexFile(commands.program);
    window.setBusyCursor(false);
    if (then) then();
  };
  if (!changeDirectoryChecked(commands, program.store.indexFileDirectory)) {
    saved(false);
    return;
  }
  saveIndexFileThen(program, commands.views, commands.runner, currentIndexFilePath(program),
                    std::move(saved));
}

void saveIndexAs(IndexCommands& commands, std::function<void()> then) {
  Program& program = commands.program;
  MainWindowView& window = commands.views.mainWindow;
  if (!changeDirectoryChecked(commands, program.store.indexFileDirectory)) {
    endSaveAs(window, then);
    return;
  }
  window.setBusyCursor(true);
  const std::optional<std::string> chosen =
      commands.dialogs.chooseFileToSave(program.store.indexFileName);
  if (chosen && !pathHeldWhole(program.compatibility, *chosen)) {
    // Refused by the save itself, which names the whole path and writes nothing; the
    // index file in use, the caption and the recent files stay as they were.
    saveIndexFileThen(program, commands.views, commands.runner, *chosen,
                      [&window, then = std::move(then)](bool) { endSaveAs(window, then); });
    return;
  }
  if (!chosen) {
    endSaveAs(window, then);
    return;
  }
  splitChosenPath(program, *chosen);
  window.setBusyCursor(true);
  saveIndexFileThen(
      program, commands.views, commands.runner, currentIndexFilePath(program),
      [&commands, &window, then = std::move(then)](bool) {
        IndexStore& store = commands.program.store;
        // The file named is the index's own from now on, and the caption and the recent
        // files follow the choice, even when the file could not be written.
        keepIndexFile(commands.program);
        // Without the extension, unlike the caption of a load.
        window.setCaption(mainWindowCaption(store.indexFileDirectory + "/" + store.indexFileName));
        recordRecentFile(commands);
        endSaveAs(window, then);
      });
}

void openRecentIndex(IndexCommands& commands, int slot) {
  if (slot < 1 || slot > RECENT_SLOTS) return;
  askSaveFirst(commands, [&commands, slot](bool mayGoOn) {
    if (mayGoOn) openRecentSlot(commands, slot);
  });
}

void openRecentIndexFile(IndexCommands& commands, std::string_view directory, std::string_view name,
                         std::string_view extension) {
  askSaveFirst(commands, [&commands, directory = std::string(directory), name = std::string(name),
                          extension = std::string(extension)](bool mayGoOn) {
    if (mayGoOn) loadRecentIndex(commands, directory, name, extension);
  });
}

void createIndex(IndexCommands& commands) {
  askSaveFirst(commands, [&commands](bool mayGoOn) {
    if (!mayGoOn) return;
    MainWindowView& window = commands.views.mainWindow;
    window.setStatusText("  ");
    commands.dialogs.showBuildDialog();
    clearResultsAndMemo(window);
    window.focusQueryBox();
  });
}

}  // namespace quillonet
