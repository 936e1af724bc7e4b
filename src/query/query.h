// The query: parsing the query box into the QueryWordList, the comparison of a query
// word with a word of the index or of a document, and the search of the Search button.
#pragma once

#include <string_view>

#include "state/program.h"
#include "state/query_word_list.h"
#include "support/program_views.h"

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
// Reads the query box (its first 250 characters, folded) and rebuilds the QueryWordList;
// shows the short-word notice when the query held words of 1 or 2 characters. True
// when the list holds at least one word. A query of blanks alone changes nothing.
bool parseQuery(Program& program, ProgramViews& views);
// Both words folded. A query word ending in '*' matches every candidate that begins
// with the characters before the '*'; any other matches only itself.
bool matchesQueryWord(std::string_view queryWord, std::string_view candidate);
// The Search button: lists every document that holds all the query words.
void search(Program& program, ProgramViews& views);
// An edit of the query box: the status text becomes two blanks.
void queryTextChanged(ProgramViews& views);

}  // namespace quillonet
