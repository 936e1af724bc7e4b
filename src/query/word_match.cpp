/*
 * Turns a query word into a stem and a prefix flag, then orders index words against that stem.
 */
#include "query/word_match.h"

namespace quillonet {

WordMatch wordMatchOf(std::string_view queryWord) {
  WordMatch match{queryWord, false};
  if (!queryWord.empty() && queryWord.back() == '*') {
    match.stem.remove_suffix(1);
    match.prefix = true;
  }
  return match;
}

int placeInRun(const WordMatch& match, std::string_view word) {
  // Cut to the stem's length, "parser" equals the stem of "parse*" and gives 0.
  if (match.prefix) word = word.substr(0, match.stem.size());
  const int order = word.compare(match.stem);
  return order < 0 ? -1 : order > 0 ? 1 : 0;
}

}  // namespace quillonet
