// buildIndex: a new index of indexedDirectory, made by walking the directory (and its
// subdirectories when the build dialog asks for them) and scanning each directory once
// per pattern of "file_extensions_for_index.txt", with the stop words of
// "no_index_words.txt". Both list files lie in the program directory.
#pragma once

#include <string_view>

#include "core/build_progress.h"
#include "state/program.h"

namespace quillonet {

inline constexpr std::string_view kStopWordFileName = "no_index_words.txt";
inline constexpr std::string_view kPatternFileName = "file_extensions_for_index.txt";

enum class BuildOutcome {
  Finished,        // the new index is in the store
  ListFileFailed,  // a list file could not be opened (its message shown); nothing changed
  // The memory for the index ran out: the build stopped, its rows are gone, the index
  // is the one that was there before, and the lack of memory has been shown.
  OutOfMemory,
  Stopped,  // the user stopped it: the index is the one that was there before
};

// Runs the whole build and leaves the new index in the store (indexPresent true,
// dataModified true). Tells `progress` each document and each scan, and asks it whether
// subdirectories are walked. An entry that cannot be indexed, and a table that fills, go
// into program.buildReport, which the build empties first; the word table's notice is
// shown once. `progress` is asked between entries whether to stop: a stopped build leaves
// the index, its dataModified and indexPresent as they were. A build that ran out of
// memory notes in the report how many documents it had indexed.
BuildOutcome buildIndex(Program& program, BuildProgress& progress);

// Fills the store's StopWordList from "no_index_words.txt": after the version line and
// five free lines, one word per line (its first 30 characters, folded), at most the
// list's capacity; a longer file is reported and its first words are used. A wrong
// version line leaves the list empty. False when the file cannot be opened (its
// message shown through `progress`; the list is left as it was).
bool loadStopWords(Program& program, BuildProgress& progress);

// Whether the build passes over the header of the document at `path`: a pattern of
// "file_extensions_for_index.txt" that has that header (core/block_file.h) finds it.
// Read quietly: a pattern file that cannot be opened, or has a wrong version line,
// finds nothing.
bool foundWithWpdPattern(const Program& program, std::string_view path);

}  // namespace quillonet
