// The rows of an index as the lines of its file (each row's word, then its document's
// number), made in pieces on all cores and handed on one piece at a time, in order, so
// that a save writes them as fast as the file takes them.
#pragma once

#include <functional>
#include <string_view>

#include "state/index_tables.h"

namespace quillonet {

// Hands `write` the text of the lines of every row of `tables`, row 1 first, in pieces
// whose order is the rows' order; every line ends in CR LF. `write` runs on the calling
// thread, never on two pieces at once; a piece is valid during its call only.
void writeRowLines(const IndexTables& tables, const std::function<void(std::string_view)>& write);

}  // namespace quillonet
