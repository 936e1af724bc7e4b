// Saving and loading the index file (".qlx"): the whole IndexStore as CR LF text lines.
// The format is written down in docs/index-file-format.md.
#pragma once

#include <string_view>

#include "core/program.h"
#include "persistence/line_file.h"

namespace quillonet {

// Writes the whole store to `path` (cut to 250). When the file could be written,
// dataModified becomes false and the result is true; a failure has been shown.
bool saveIndexFile(Program& program, std::string_view path);
// Replaces the store with the file `path` (cut to 250) and brings the main window up to
// date. True on success; a failure has been shown to the user and leaves the store,
// the caption, dataModified and indexPresent as they were.
bool loadIndexFile(Program& program, std::string_view path);

}  // namespace quillonet
