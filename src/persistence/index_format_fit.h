// Whether an index file format can hold the store as it is: what a conversion from one
// format to the other checks before it writes anything.
#pragma once

#include <string>

#include "persistence/index_file.h"
#include "state/index_store.h"

namespace quillonet {

// Empty when `format` holds the store so that it loads back the same (a binary file keeps
// a document's rows in the dictionary's order); otherwise what it cannot hold. Requires
// the store's search aids. Text cannot hold a word, a path or the indexed directory with
// a CR or a byte 26 in it, nor a word longer than a load keeps; a binary file cannot hold
// a word twice in one document.
std::string formatCannotHold(const IndexStore& store, IndexFileFormat format);

}  // namespace quillonet
