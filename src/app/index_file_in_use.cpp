/*
 * Ties the index in memory to its file through one optional, indexedDirectoryOfFile: the directory
 * whose index the file holds. A load or save copies it from the store, and a finished build
 * compares it with the store's directory. When they differ, indexBuilt empties it and sets a new
 * file name and caption, so later questions about the file answer no.
 */
#include "app/index_file_in_use.h"

#include "platform/file_system.h"
#include "support/decimal.h"
#include "support/program_texts.h"

namespace quillonet {
namespace {

constexpr std::string_view kRootName = "noname";
// Beyond this many taken names the last one tried is proposed; the dialog still asks.
constexpr int kMostNamesTried = 1000;

bool indexFileExists(std::string_view directory, std::string_view name) {
  std::string path(directory);
  path += '/';
  path += name;
  path += ".qlx";
  return platform::pathExists(path);
}

}  // namespace

void keepIndexFile(Program& program) {
  program.indexedDirectoryOfFile = program.store.indexedDirectory();
}

bool indexHasFile(const Program& program) { return program.indexedDirectoryOfFile.has_value(); }

bool rebuildKeepsIndexFile(const Program& program) {
  return indexHasFile(program) &&
         *program.indexedDirectoryOfFile == program.store.indexedDirectory();
}

void indexBuilt(Program& program, MainWindowView& window, BuildOutcome outcome) {
  // Only a finished build replaces the index; any other leaves the one of before.
  if (outcome != BuildOutcome::Finished || rebuildKeepsIndexFile(program)) return;
  IndexStore& store = program.store;
  program.indexedDirectoryOfFile.reset();
  // The folder for saving stays as it was; only the name in it is proposed anew.
  store.indexFileName = proposedIndexFileName(store.indexedDirectory(), store.indexFileDirectory);
  window.setCaption(untitledIndexCaption(store.indexedDirectory()));
}

// With docs.qlx and docs-2.qlx present, "/home/docs" gives "docs-3". A path ending in a slash has
// an empty last part and gives "noname".
std::string proposedIndexFileName(std::string_view indexedDirectory,
                                  std::string_view fileDirectory) {
  const std::size_t slash = indexedDirectory.rfind('/');
  std::string name(slash == std::string_view::npos ? indexedDirectory
                                                   : indexedDirectory.substr(slash + 1));
  if (name.empty()) name = kRootName;
  std::string proposed = name;
  for (int number = 2; number <= kMostNamesTried && indexFileExists(fileDirectory, proposed);
       ++number)
    proposed = name + "-" + decimal(number);
  return proposed;
}

}  // namespace quillonet
