// The quick view's request for a listed document, made of the program's query words,
// occurrence and switches, and what the program keeps of the document it viewed.
#pragma once

#include <string_view>

#include "query/quick_view_reading.h"
#include "state/program.h"

namespace quillonet {

// The view of the document at `path` (as the index holds it) at occurrence hitNumber of
// the query words, with what is kept of it.
QuickViewRequest quickViewRequest(const Program& program, std::string_view path);
// Keeps what the view learnt of its document for the next view of it (the text taken
// from `content`).
void keepViewedDocument(Program& program, QuickViewContent& content);

}  // namespace quillonet
