// The quick view: the text of the selected document around one occurrence of a query
// word, read through the document reader as the build reads it, and the four handlers
// that pick the occurrence (hitNumber).
#pragma once

#include <cstdint>

#include "state/program.h"

namespace quillonet {

inline constexpr std::int32_t VIEW_CHARS_BEFORE = 200;
inline constexpr std::int32_t VIEW_CHARS_AFTER = 800;

// What the quick view showed: the stretch around the occurrence, the lines saying that
// the document is gone (also when it is no longer a regular file), the line saying that
// it holds no occurrence hitNumber, the lines saying why the document could not be read
// (the document reader gave up on it, which left it indexed by its name's words only, or
// a read of it failed), or nothing at all (no document listed).
enum class QuickViewResult {
  Stretch,
  MissingDocument,
  NoMoreMatches,
  UnreadDocument,
  NothingListed
};

// Shows occurrence hitNumber of the query words in the selected document of ListBox1
// (the first one when none is selected) in Memo1. With an empty result list it shows
// nothing and changes nothing.
QuickViewResult showQuickView(Program& program);

// A click in the result list: hitNumber becomes 1, the words of the last parse are used.
void showSelectedDocument(Program& program);
// "Next word", "Previous word", "First word in document": each parses the query box
// again and does nothing more when that finds no word. With an empty result list none of
// the four handlers does anything (no parse, hitNumber kept).
void showNextWord(Program& program);
void showPreviousWord(Program& program);
void showFirstWord(Program& program);

}  // namespace quillonet
