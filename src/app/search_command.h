// The Search button and the query box as the user sees them: the query read from the
// box, the documents found listed in the result list, and the notices that go with them.
#pragma once

#include "query/query.h"
#include "state/program.h"
#include "support/program_views.h"

namespace quillonet {

// The notices of what a query split in the words of `model` left out: the short-word
// notice of the code page words; in Unicode's words the words left out named, or that
// nothing is left to search for.
void showQueryNotices(MessageDialog& dialog, WordModel model, const ParsedQuery& parsed);
// Reads the query box (its first 250 characters, folded) and rebuilds the QueryWordList
// in the words of queryModelOf; shows the notices of what it left out. True when the
// list holds at least one word. A query of blanks alone changes nothing.
bool parseQuery(Program& program, ProgramViews& views);
// The Search button: lists every document that holds all the query words.
void search(Program& program, ProgramViews& views);
// An edit of the query box: the status text becomes two blanks.
void queryTextChanged(ProgramViews& views);
// The index changed under the list of found documents: the list shows what the last
// query searched for finds now (nothing when none was), quietly (no notice, no history),
// the status text counting what it lists as after a search, with the document that was
// selected selected again when it is still found. True when it is.
bool relistFound(Program& program, MainWindowView& view);

}  // namespace quillonet
