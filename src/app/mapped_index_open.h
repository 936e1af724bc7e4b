// The open of a binary index file for reading in place, as the user sees it: a file that
// cannot be opened, of another version or damaged is shown as a load shows it.
#pragma once

#include <string_view>

#include "persistence/mapped_index.h"
#include "state/program.h"

namespace quillonet {

// Opens `path` into `index`; true when open. A failure has been shown.
bool openMappedIndex(Program& program, std::string_view path, MappedIndex& index);
// Shows that `index`, open from `path`, was found damaged (index.problem()).
void showMappedIndexDamaged(Program& program, std::string_view path, const MappedIndex& index);

}  // namespace quillonet
