#include "support/data_directory.h"

#include "platform/file_system.h"

namespace quillonet {
namespace {

bool holdsListFile(const std::string& directory) {
  return platform::pathExists(directory + "/no_index_words.txt") ||
         platform::pathExists(directory + "/file_extensions_for_index.txt");
}

// `relative` taken against `directory`, each leading ".." taking away one name, so the
// messages name /usr/share/quillonet rather than /usr/bin/../share/quillonet.
std::string joined(std::string directory, std::string_view relative) {
  while (relative.substr(0, 3) == "../") {
    const std::size_t slash = directory.rfind('/');
    if (slash == std::string::npos || slash == 0) break;
    directory.erase(slash);
    relative.remove_prefix(3);
  }
  return directory + "/" + std::string(relative);
}

}  // namespace

// Set by the build from the install directories (GNUInstallDirs).
std::string_view installedDataDirectoryFromBinaries() { return QUILLONET_DATA_FROM_BINARIES; }

std::string dataDirectory(std::string_view executableDirectory) {
  std::string beside(executableDirectory);
  if (holdsListFile(beside)) return beside;
  std::string installed = joined(beside, installedDataDirectoryFromBinaries());
  if (holdsListFile(installed)) return installed;
  return beside;
}

bool runsInstalled(std::string_view executableDirectory, std::string_view dataDirectory) {
  return executableDirectory != dataDirectory;
}

}  // namespace quillonet
