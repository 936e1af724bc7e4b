// Saving and loading the index file (".qlx"): the whole IndexStore as CR LF text lines.
// The format is written down in docs/index-file-format.md.
#pragma once

#include <string_view>

#include "persistence/line_file.h"
#include "state/program.h"

namespace quillonet {

// Writes the whole store to `path`, through a new file beside it that takes
// the place of the file already there only once it is whole on the disk. When the file
// could be written, dataModified becomes false and the result is true; a failure has
// been shown (a file that could not be created, or a write that failed after the open,
// such as a full disk; the old file is then as it was, and so is dataModified).
// A path longer than the program holds is refused as a missing path would be ("Error 3:
// path not found" and the whole path); nothing is written.
bool saveIndexFile(Program& program, std::string_view path);
// Replaces the store with the file `path` and brings the main window up to
// date. True on success. A failure of any kind (a file that cannot be opened or read to
// its end, a damaged file, too little memory) has been shown to the user and leaves the
// store (rows, counts, settings), the caption, dataModified and indexPresent exactly as
// they were: the file is read in one pass into new tables, which take the store's place
// only once the whole file is found sound. A damaged file (see the format document) is
// shown with what is wrong and where.
// A path longer than the program holds is refused the same way.
bool loadIndexFile(Program& program, std::string_view path);
// The same through a LineFile of the caller's, not yet open, for tests that stand in a
// file that fails part way.
bool loadIndexFile(Program& program, std::string_view path, LineFile& file);

}  // namespace quillonet
