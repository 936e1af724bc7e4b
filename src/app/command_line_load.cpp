#include "app/command_line_load.h"

#include "app/index_file_in_use.h"
#include "app/index_load_and_save.h"
#include "platform/process.h"
#include "support/cp1252.h"
#include "support/fold_upper.h"
#include "support/path_capacity.h"
#include "support/recent_files.h"

namespace quillonet {
namespace {

constexpr std::string_view kIndexExtension = "qlx";
constexpr std::size_t kNameLengthMin = 2;
// In code page 1252, as the program's words are written; the status bar takes the
// system's encoding, that of the paths it shows.
constexpr std::string_view kLoadingStatus = "Loading\x85";
// "." and three characters: any such extension is replaced by ".qlx".
constexpr std::size_t kExtensionWithDot = 4;

// Switches take no part in the file name: those that begin with '-', and the hint
// switch "/H" in either case (which otherwise would read as a path).
bool isSwitch(std::string_view parameter) {
  if (!parameter.empty() && parameter.front() == '-') return true;
  return parameter.size() == 2 && foldUpper(parameter) == std::string_view("/H");
}

// The index file of the command line is loaded: it is the index file in use, and the
// first of the recent files.
void commandLineIndexLoaded(IndexCommands& commands) {
  Program& program = commands.program;
  IndexStore& store = program.store;
  keepIndexFile(program);
  const std::size_t longest = longestHeldPath(program.compatibility);
  addRecentFile(commands.settings, store.indexFileDirectory, store.indexFileName, kIndexExtension,
                longest);
  refreshRecentMenu(commands.settings, commands.recentMenu, longest);
  Text255 status("  Automatic loaded index for: ");
  status.append(store.indexedDirectory());
  commands.views.mainWindow.setStatusText(status);
  store.indexPresent = true;
}

// A file that failed to load does not become the index file in use, nor a recent file:
// Save would write over it.
void forgetFailedName(IndexStore& store, const std::string& directoryBefore,
                      const std::string& nameBefore) {
  store.indexFileDirectory = directoryBefore;
  store.indexFileName = nameBefore;
}

}  // namespace

void loadFromCommandLine(IndexCommands& commands, const std::vector<std::string>& parameters) {
  if (parameters.empty()) return;
  Program& program = commands.program;
  IndexStore& store = program.store;

  std::string wholeName;
  bool first = true;
  for (const std::string& parameter : parameters) {
    if (isSwitch(parameter)) continue;
    // A path with blanks reaches the program as several parameters when it was not
    // quoted; one blank between neighbours puts it together again.
    if (!first) wholeName += ' ';
    wholeName += parameter;
    first = false;
  }
  if (wholeName.size() < kNameLengthMin) return;
  if (!pathHeldWhole(program.compatibility, wholeName)) {
    // Refused by the load, which names the whole path; cut, it would name another file.
    loadIndexFile(program, commands.views, wholeName);
    return;
  }
  std::string fileName = wholeName;
  if (fileName.size() >= kExtensionWithDot && fileName[fileName.size() - kExtensionWithDot] == '.')
    fileName.resize(fileName.size() - kExtensionWithDot);

  const std::string directoryBefore = store.indexFileDirectory;
  const std::string nameBefore = store.indexFileName;
  // The last '/' splits directory and name; one in the first position is the root,
  // held as the empty directory.
  const std::size_t slash = fileName.rfind('/');
  if (slash == std::string::npos) {
    store.indexFileDirectory = heldPath(program.compatibility, platform::currentDirectory());
    store.indexFileName = fileName;
  } else {
    store.indexFileDirectory = fileName.substr(0, slash);
    store.indexFileName = fileName.substr(slash + 1);
    // A directory that cannot be made current is not reported; the load then fails
    // with its own dialog.
    if (const std::int32_t code = platform::changeDirectory(store.indexFileDirectory); code != 0)
      program.pendingIoError.record(code);
  }

  // The window is up meanwhile, and says what it waits for until the load's own texts come.
  commands.views.mainWindow.setStatusText(cp1252ToUtf8(kLoadingStatus));
  loadIndexFileThen(program, commands.views, commands.runner, currentIndexFilePath(program),
                    [&commands, directoryBefore, nameBefore](bool loaded) {
                      if (loaded) {
                        commandLineIndexLoaded(commands);
                      } else {
                        forgetFailedName(commands.program.store, directoryBefore, nameBefore);
                      }
                    });
}

}  // namespace quillonet
