// The body of an index file, lines 2 to its end, held in memory: the check that it is
// sound, and its takeover into the store. The format is written down in
// docs/index-file-format.md.
#pragma once

#include <string>
#include <string_view>

#include "core/index_store.h"
#include "core/program.h"

namespace quillonet {

// What is wrong with the body, and on which line ("line 9: the document number is not a
// number"); an empty text when it is sound. A body is sound when its counts fit the
// tables, it has exactly the lines its counts announce, each ended by its CR, every
// number line holds one number, and the document numbers lie in 1..D and never decrease.
std::string indexBodyProblem(std::string_view body, const StoreCapacities& capacities);

// Takes a sound body over into the store: the counts, the settings (handed on to the
// daily rebuild dialog, whose change handlers may run) and the rows, in the file's order.
void takeOverIndexBody(Program& program, std::string_view body);

}  // namespace quillonet
