// The query: a query text split into its words (in the word model of the index it
// searches), and the comparison of a query word with a word of the index or of a document.
#pragma once

#include <string>
#include <string_view>

#include "state/program.h"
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
  // Unicode's words: the words left out (stop words and words shorter than 3
  // characters) as they were typed, ", " between them.
  std::string leftOut;
};

// Splits the first 250 characters of `text`, folded, into the words of a query.
ParsedQuery parseQueryText(std::string_view text);
// The word model a query is split in: that of the index present (a file of the other
// model than the mode's has its query converted, never its words), else the mode's.
WordModel queryModelOf(const Program& program);
// The query text (1252 in the code page words' mode, UTF-8 in Unicode's) split in the
// words of queryModelOf (the code page words above, or those of query/unicode_query.h).
ParsedQuery parseQueryOf(const Program& program, std::string_view text);
// A query text of the words of `model` (1252 for the code page words, UTF-8 for
// Unicode's) split in them: those of the index, or of a file searched in place.
ParsedQuery parseQueryIn(const Program& program, WordModel model, std::string_view text);
// Both words folded. A query word ending in '*' matches every candidate that begins
// with the characters before the '*'; any other matches only itself.
bool matchesQueryWord(std::string_view queryWord, std::string_view candidate);

}  // namespace quillonet
