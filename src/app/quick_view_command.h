// The quick view in the main window: the request for the selected document of the
// result list, the presentation in Memo1 of what readQuickView made of it, and the four
// handlers that pick the occurrence (hitNumber).
#pragma once

#include "query/quick_view.h"
#include "query/quick_view_reading.h"
#include "state/program.h"
#include "support/program_views.h"

namespace quillonet {

// The view of the selected document of ListBox1 (the first one, then selected, when none
// is) at occurrence hitNumber, with what is kept of it; its path goes to the status bar.
// Only with a result list that is not empty.
QuickViewRequest quickViewRequest(Program& program, MainWindowView& view);

// Memo1 says that the document is being read.
void showSearchingNotice(MainWindowView& view);
// Shows the view's lines in Memo1, scrolled to the top for a stretch, its occurrence marked.
void showQuickViewContent(MainWindowView& view, const QuickViewContent& content);
// keepViewedDocument and showQuickViewContent.
void presentQuickView(Program& program, MainWindowView& view, QuickViewContent& content);

// Shows occurrence hitNumber of the query words in the selected document of ListBox1 in
// Memo1, read on this thread under the hourglass. With an empty result list it shows
// nothing and changes nothing.
QuickViewResult showQuickView(Program& program, ProgramViews& views);
// The same, the document read by `read`.
QuickViewResult showQuickView(Program& program, ProgramViews& views, const DocumentRead& read);

// What the handlers do before the view: each says whether the quick view is to show
// the document now. A click in the result list: hitNumber becomes 1, the words of the
// last parse are used, and the kept text is forgotten. "Next word", "Previous word",
// "First word in document": each parses the query box again and does nothing more when
// that finds no word. With an empty result list none of the four does anything (no
// parse, hitNumber kept).
bool pickSelectedDocument(Program& program, ProgramViews& views);
bool pickNextWord(Program& program, ProgramViews& views);
bool pickPreviousWord(Program& program, ProgramViews& views);
bool pickFirstWord(Program& program, ProgramViews& views);

// The four handlers with the view read on this thread.
void showSelectedDocument(Program& program, ProgramViews& views);
void showNextWord(Program& program, ProgramViews& views);
void showPreviousWord(Program& program, ProgramViews& views);
void showFirstWord(Program& program, ProgramViews& views);

}  // namespace quillonet
