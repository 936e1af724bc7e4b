// The body of an index file, lines 2 to its end: the check that it is sound, and its
// takeover into the store. The format is written down in
// docs/index-file-format.md.
#pragma once

#include <string>

#include "persistence/line_file.h"
#include "state/index_store.h"
#include "state/program.h"

namespace quillonet {

// What is wrong with the body, and on which line ("line 9: the document number is not a
// number"); an empty text when it is sound. A body is sound when its counts fit the
// tables, it has exactly the lines its counts announce, each ended by its CR, every
// number line holds one number, and the document numbers lie in 1..D and never decrease.
// The body is read from an open file positioned at line 2, through the file's buffer (the
// file is then at its end).
std::string indexBodyProblem(LineFile& file, const StoreCapacities& capacities);

// Reads the body of an open file positioned at line 2 into the store, checking it as
// indexBodyProblem does: the rows in the file's order, then the counts and the settings
// (handed on to the daily rebuild dialog, whose change handlers may run). Meant for a
// body found sound before; should it have changed since and no longer be sound, the
// store is left without rows (both counts 0, the settings as they were) and the result
// says what is wrong. Empty on success.
std::string takeOverIndexBody(Program& program, LineFile& file);

}  // namespace quillonet
