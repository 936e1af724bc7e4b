// The query: a query text split into its words, and the comparison of a query word with
// a word of the index or of a document.
#pragma once

#include <string_view>

#include "state/query_word_list.h"

namespace quillonet {

// A query text split into its words.
struct ParsedQuery {
  // The words, folded, in query order, up to the capacity of the list.
  QueryWordList words;
  // The text held blanks alone (or nothing).
  bool blank = true;
  // The text held a word of 1 or 2 characters, which the query leaves out.
  bool shortWordSeen = false;
};

// Splits the first 250 characters of `text`, folded, into the words of a query.
ParsedQuery parseQueryText(std::string_view text);
// Both words folded. A query word ending in '*' matches every candidate that begins
// with the characters before the '*'; any other matches only itself.
bool matchesQueryWord(std::string_view queryWord, std::string_view candidate);

}  // namespace quillonet
