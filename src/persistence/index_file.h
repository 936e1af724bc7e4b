// Saving and loading the index file (".qlx"): the whole IndexStore as CR LF text lines.
// The format is written down in docs/index-file-format.md.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "persistence/index_body.h"
#include "persistence/line_file.h"
#include "state/program.h"
#include "support/compatibility.h"

namespace quillonet {

// How a save or a load went; the caller says it to the user.
struct IndexFileOutcome {
  enum class Result {
    Done,
    // The file could not be opened (a save: created) (ioError).
    OpenFailed,
    // A save's write failed after the open (ioError); the old file is as it was.
    WriteFailed,
    // A load's first line is not this format's version.
    WrongVersion,
    // The memory for a load or a save ran out; the files and the store are as they were.
    OutOfMemory,
    // A load found the file damaged or could not read it to its end (problem).
    Damaged,
  };
  Result result = Result::Done;
  std::int32_t ioError = 0;
  std::string problem;
  // The path as the program holds it, which every message names.
  std::string path;

  bool done() const { return result == Result::Done; }
};

// What a save or a load tells its caller on the way; each may be left empty.
struct IndexFileSteps {
  // A save: the file is open and its rows are about to be written. A load: the rows of the
  // text are about to be read.
  std::function<void()> rowsBegin;
  // A load: the read of the rows has ended, whatever it found.
  std::function<void()> rowsEnd;
  // A load of the text: every 262,144 rows, how many of them, in percent, are in.
  LoadProgress progress;
  // Called often by long work that says nothing else for a while (the search aids).
  std::function<void()> alive;
  // A load: the index of the file has taken the store's place; its daily rebuild time
  // and switch are in the store.
  std::function<void()> adopted;
  // A save of a binary file: when given, it hands the file's bytes to its sink instead
  // of the store's own writer (an update that merges the file it came from).
  std::function<void(const std::function<void(std::string_view)>& sink)> binaryBytes;
};

// The two formats of an index file: the text of version 10 and the binary file.
enum class IndexFileFormat { Text, Binary };
// The format a save writes: the binary file with the large capacities, the text with the
// classic ones.
constexpr IndexFileFormat savedFormat(const Compatibility& compatibility) {
  return compatibility.classicCapacity ? IndexFileFormat::Text : IndexFileFormat::Binary;
}

// Writes the whole store to `path` in savedFormat(program.compatibility), through a new file beside
// it that takes the place of the file already there only once it is whole on the disk. When the
// file could be written, dataModified becomes false and the outcome is Done; otherwise the old file
// is as it was, and so is dataModified (a file that could not be created, or a write that failed
// after the open, such as a full disk). A path longer than the program holds is refused as a
// missing path would be ("Error 3: path not found" and the whole path); nothing is written.
IndexFileOutcome writeIndexFile(Program& program, std::string_view path,
                                const IndexFileSteps& steps = {});
// The same in the format `format`. A binary file has no image in the cache.
IndexFileOutcome writeIndexFileAs(Program& program, std::string_view path, IndexFileFormat format,
                                  const IndexFileSteps& steps = {});
// Replaces the store with the file `path`, read through `file` (not yet open), a text file or
// a binary one (mapped, checked whole before anything of it is taken over). A failure
// of any kind (a file that cannot be opened or read to its end, a damaged file, too
// little memory) leaves the store (rows, counts, settings), dataModified and indexPresent
// exactly as they were: the file is read in one pass into new tables, which take the
// store's place only once the whole file is found sound. A path longer than the program
// holds is refused the same way.
IndexFileOutcome readIndexFile(Program& program, std::string_view path, LineFile& file,
                               const IndexFileSteps& steps = {});

}  // namespace quillonet
