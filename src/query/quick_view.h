// The quick view in the main window: the request for the selected document of the
// result list, the presentation of what readQuickView made of it, and the four handlers
// that pick the occurrence (hitNumber).
#pragma once

#include <string_view>

#include "query/quick_view_reading.h"
#include "state/program.h"

namespace quillonet {

// The view of the document at `path` (as the index holds it) at occurrence hitNumber of
// the query words, with what is kept of it.
QuickViewRequest quickViewRequest(const Program& program, std::string_view path);
// The view of the selected document of ListBox1 (the first one, then selected, when none
// is) at occurrence hitNumber, with what is kept of it; its path goes to the status bar.
// Only with a result list that is not empty.
QuickViewRequest quickViewRequest(Program& program);

// Memo1 says that the document is being read.
void showSearchingNotice(MainWindowView& view);

// Keeps what the view learnt of its document for the next view of it (the text taken
// from `content`).
void keepViewedDocument(Program& program, QuickViewContent& content);
// Shows the view's lines in Memo1, scrolled to the top for a stretch, its occurrence marked.
void showQuickViewContent(MainWindowView& view, const QuickViewContent& content);
// Both.
void presentQuickView(Program& program, QuickViewContent& content);

// Shows occurrence hitNumber of the query words in the selected document of ListBox1 in
// Memo1, read on this thread under the hourglass. With an empty result list it shows
// nothing and changes nothing.
QuickViewResult showQuickView(Program& program);
// The same, the document read by `read`.
QuickViewResult showQuickView(Program& program, const DocumentRead& read);

// What the handlers do before the view: each says whether the quick view is to show
// the document now. A click in the result list: hitNumber becomes 1, the words of the
// last parse are used, and the kept text is forgotten. "Next word", "Previous word",
// "First word in document": each parses the query box again and does nothing more when
// that finds no word. With an empty result list none of the four does anything (no
// parse, hitNumber kept).
bool pickSelectedDocument(Program& program);
bool pickNextWord(Program& program);
bool pickPreviousWord(Program& program);
bool pickFirstWord(Program& program);

// The four handlers with the view read on this thread.
void showSelectedDocument(Program& program);
void showNextWord(Program& program);
void showPreviousWord(Program& program);
void showFirstWord(Program& program);

}  // namespace quillonet
