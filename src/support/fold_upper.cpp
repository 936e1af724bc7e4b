/*
 * Folds a bounded copy in place through the table, so the caller's text stays untouched.
 */
#include "support/fold_upper.h"

namespace quillonet {

Text250 foldUpper(std::string_view text) {
  Text250 folded(text);
  for (std::size_t i = 0; i < folded.size(); ++i)
    folded[i] = static_cast<char>(kFoldUpperTable[static_cast<unsigned char>(folded[i])]);
  return folded;
}

}  // namespace quillonet
