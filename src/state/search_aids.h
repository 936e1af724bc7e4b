// SearchAids: what a search looks up in place of passing over the rows: for each word
// the documents that hold it, and every word in the order of its characters. Made by
// search_aids/ once the rows are complete; IndexTables holds them while they are true.
#pragma once

#include <cstdint>

#include "support/growable_array.h"

namespace quillonet {

struct SearchAids {
  // Where each word's documents begin in `postingDocuments` (one more than the words).
  GrowableArray<std::uint32_t> postingStarts;
  // The documents of each word, ascending, a document once for each of its rows of it.
  GrowableArray<std::uint32_t> postingDocuments;
  // The word numbers sorted by their characters.
  GrowableArray<std::uint32_t> sortedWords;
};

}  // namespace quillonet
