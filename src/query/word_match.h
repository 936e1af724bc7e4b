// How a query word matches the words of an index: the one rule that the search of the
// store, the search of a mapped index file and the quick view share.
#pragma once

#include <string_view>

namespace quillonet {

// A query word (folded) made ready to be compared with the sorted words of an index.
struct WordMatch {
  // The word without its closing '*'.
  std::string_view stem;
  // The word ended in '*': it matches every word that begins with the stem.
  bool prefix = false;
};

WordMatch wordMatchOf(std::string_view queryWord);

// Where `word` lies against the run of the matching words in byte order: below it (< 0),
// in it (0) or above it (> 0). The run begins at the first word not below the stem.
int placeInRun(const WordMatch& match, std::string_view word);

}  // namespace quillonet
