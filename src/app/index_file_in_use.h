// Whether the index in memory belongs to the index file in use. It does once it was
// loaded from that file or saved to it; a build of another directory (or one that ran out
// of memory) leaves an index without a file, which Save asks a name for and the daily
// rebuild writes nowhere, so that no index file is ever replaced by an index it did not hold.
#pragma once

#include <string>

#include "core/index_build.h"
#include "state/program.h"
#include "support/main_window_view.h"

namespace quillonet {

// The index in memory is now the one of the index file in use: it was just loaded from
// that file or saved to it (or the user named the file to save it to).
void keepIndexFile(Program& program);
// True when the index in memory has a file: Save writes it without asking.
bool indexHasFile(const Program& program);
// True when a build of the indexed directory makes the index of the file in use anew,
// so that the daily rebuild saves it over that file.
bool rebuildKeepsIndexFile(const Program& program);
// After a build: a new index of a directory other than the file's, or no index at all
// (the memory ran out), has no file. The caption then says it is untitled, and the name
// Save as proposes comes from the directory (see proposedIndexFileName). A stopped build,
// or one that could not read its list files, left the index and its file as they were.
void indexBuilt(Program& program, MainWindowView& window, BuildOutcome outcome);
// The name without ".qlx" proposed for the index of `indexedDirectory`, to be saved in
// `fileDirectory`: the directory's own name ("noname" for the root), with "-2", "-3" ...
// after it while a file of that name is there, so that accepting it replaces nothing.
std::string proposedIndexFileName(std::string_view indexedDirectory,
                                  std::string_view fileDirectory);

}  // namespace quillonet
