// The body of an index file, lines 2 to its end: the check that it is sound, and its
// takeover into the store. The format is written down in
// docs/index-file-format.md.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "persistence/line_file.h"
#include "state/index_store.h"
#include "state/program.h"

namespace quillonet {

// What an index file holds besides its rows: lines 4 to 6 as the loader kept them.
struct IndexSettings {
  std::string directory;
  std::string time;
  std::string switchLine;
};

// The settings of the index in the store, as a save writes them.
IndexSettings settingsOf(const IndexStore& store);

// `tables` and `settings` take the place of the store's rows, counts and settings.
void adoptIndex(Program& program, IndexTables&& tables, const IndexSettings& settings);

// The memory a load may count on: the computer's physical memory.
std::uint64_t loadMemoryLimit();

// The outcome of a load: empty when the body was taken over, otherwise what is wrong
// with it and on which line ("line 9: the document number is not a number"), or that the
// file could not be read to its end, or that the memory for its rows ran out. A body is
// sound when its counts fit the tables and `memoryBytes`, it has exactly the lines its
// counts announce, each ended by its CR, every number line holds one number, and the
// document numbers lie in 1..D and never decrease.
struct BodyLoad {
  std::string problem;
  bool outOfMemory = false;
};

// Reads the body of an open file positioned at line 2 in one pass into new tables,
// checking that it is sound; the file is then at its end. Only a sound body read to the end of its
// file takes the place of the store's rows, counts and settings. A failure of any kind leaves
// the store exactly as it was. `progress`, when given, is told every 262,144 rows how many of
// them, in percent, are in; `alive`, when given, is called often while the search aids are
// made.
using LoadProgress = std::function<void(int percent)>;
// A row keeps its word's first `wordBytesMax` bytes: 30 for the code page words, up to
// 30 characters of UTF-8 (WORD_BYTES_MAX) for Unicode's words.
BodyLoad loadIndexBody(Program& program, LineFile& file, const LoadProgress& progress = {},
                       std::uint64_t memoryBytes = loadMemoryLimit(),
                       const std::function<void()>& alive = {},
                       std::size_t wordBytesMax = WORD_LENGTH_MAX);

}  // namespace quillonet
