// The open of a binary index file for reading in place, as the user sees it: a file that
// cannot be opened, of another version or damaged is shown as a load shows it.
#pragma once

#include <string_view>

#include "persistence/mapped_index.h"
#include "state/program.h"
#include "support/message_dialog.h"

namespace quillonet {

// Opens `path` into `index`; true when open. A failure has been shown.
bool openMappedIndex(const Program& program, MessageDialog& dialog, std::string_view path,
                     MappedIndex& index);
// Shows that `index`, open from `path`, was found damaged (index.problem()).
void showMappedIndexDamaged(const Program& program, MessageDialog& dialog, std::string_view path,
                            const MappedIndex& index);

}  // namespace quillonet
