// The search of an index: the documents that hold every word of a parsed query, with
// what the search knows of each. It shows nothing; the windows and quillonet-cli each
// present what it found.
#pragma once

#include <cstdint>
#include <vector>

#include "state/index_store.h"
#include "state/query_word_list.h"

namespace quillonet {

// One document the search found. Room to grow: what the search learns of a document on
// the way (a rank, where its words are) belongs here.
struct FoundDocument {
  // The document's number in the store, counted from 1.
  std::int32_t number = 0;
  bool operator==(const FoundDocument&) const = default;
};

// Every document of `store` that holds all the words of `query` (folded; a word ending in
// '*' matches every word that begins with the rest, a lone '*' every word), once each, in
// increasing number. A document without entries holds no word. An empty query finds every
// document that has entries. Through the store's search aids when it has them, by a pass
// over the rows otherwise; the two find the same.
std::vector<FoundDocument> searchIndex(const IndexStore& store, const QueryWordList& query);

}  // namespace quillonet
