// The writer of the binary index file: the whole IndexStore as the sections of
// persistence/binary_index_format.h. The format is written down in
// docs/index-file-format.md.
#pragma once

#include <functional>
#include <string_view>

#include "state/index_store.h"

namespace quillonet {

// Hands the bytes of the binary index file of `store` to `sink`, in order, in a few large
// pieces. Requires the store's search aids (tables().searchPrepared()). The file holds a
// word once per document: rows of the same word in one document (which only a hand-made
// text file has) become one, and a document's rows are in the dictionary's order. May
// throw std::bad_alloc; nothing has then been handed on.
void writeBinaryIndex(const IndexStore& store, const std::function<void(std::string_view)>& sink);

}  // namespace quillonet
