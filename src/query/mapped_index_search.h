// The search of a binary index file read in place: the same query words in, the same
// documents out as searchIndex (query/index_search.h), touching only the dictionary's
// look-up and the postings of the words that match.
#pragma once

#include <vector>

#include "persistence/mapped_index.h"
#include "query/index_search.h"
#include "state/query_word_list.h"

namespace quillonet {

// Every document of `index` that holds all the words of `query`, once each, in
// increasing number, as searchIndex finds them in the store the file loads into. False
// when the file is found damaged on the way (index.problem() says how); `found` is then
// empty.
bool searchMappedIndex(MappedIndex& index, const QueryWordList& query,
                       std::vector<FoundDocument>& found);

}  // namespace quillonet
