// buildIndex: a new index of indexedDirectory, made by walking the directory (and its
// subdirectories when the build dialog asks for them) and scanning each directory once
// per pattern of "file_extensions_for_index.txt", with the stop words of
// "no_index_words.txt". Both list files lie in the program directory.
#pragma once

#include <string_view>
#include <vector>

#include "core/build_progress.h"
#include "core/kept_documents.h"
#include "state/index_scope.h"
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

// What a build walks, and whether it keeps what it can of the index before.
struct BuildRequest {
  // The folders walked, in order, and what is left out. With no folders: the indexed
  // directory, its subdirectories as `progress` says.
  IndexScope scope;
  // An update: a document of the index before whose file is as its stamp says keeps its
  // rows, unread. The index is the one a build without it makes of the same tree.
  bool keepUnchanged = false;
  // With keepUnchanged: the documents of the index file the store's index was not loaded
  // from, in place of the store's own. A document kept from it gets no rows in the store
  // (BuildCounts::keptFrom says which it is): the store is then no index to show or to
  // save, only the part of one that the file's update is made of.
  const KeptDocuments* keptInFile = nullptr;
};

// What a build did with the documents it found (an update's figures).
struct BuildCounts {
  std::int32_t kept = 0;  // rows taken from the index before
  std::int32_t read = 0;  // read from their files
  // The documents of the index before, and whether the new one holds exactly those, in
  // their order (an update that found nothing changed).
  std::int32_t before = 0;
  bool sameAsBefore = false;
  // Rows could be kept: an update of an index whose rows were shaped as the new one's.
  bool keeping = false;
  // By document of the new index (from 1), the number in the index before of the document
  // whose rows it kept; 0 for one read.
  std::vector<std::uint32_t> keptFrom;
};

// Runs the whole build and leaves the new index in the store (indexPresent true,
// dataModified true). Tells `progress` each document and each scan, and asks it whether
// subdirectories are walked. An entry that cannot be indexed, and a table that fills, go
// into program.buildReport, which the build empties first; the word table's notice is
// shown once. `progress` is asked between entries whether to stop: a stopped build leaves
// the index, its dataModified and indexPresent as they were. A build that ran out of
// memory notes in the report how many documents it had indexed.
// Outside the classic mode each document is stamped before it is read, the scope walked is
// the store's afterwards (with the checksum of the lists that shaped the rows), and a
// file that is gone when it is opened is passed over without a word.
BuildOutcome buildIndex(Program& program, BuildProgress& progress, const BuildRequest& request = {},
                        BuildCounts* counts = nullptr);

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
