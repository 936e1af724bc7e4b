/*
 * A search parses the query box into the program's query words, looks them up in the store and
 * fills the result list. The words, their text and the word model they were split in stay in the
 * program, so that the list can be rebuilt later without the query box. parseQuery must therefore
 * set all three together.
 */
#include "app/search_command.h"

#include <string>
#include <string_view>
#include <vector>

#include "query/index_search.h"
#include "query/query.h"
#include "state/index_store.h"
#include "support/bounded_string.h"
#include "support/decimal.h"
#include "support/message_catalogue.h"

namespace quillonet {

void showQueryNotices(MessageDialog& dialog, WordModel model, const ParsedQuery& parsed) {
  if (model == WordModel::kCodePage) {
    if (parsed.shortWordSeen) dialog.show(messages::shortQueryWords());
  } else if (!parsed.leftOut.empty()) {
    dialog.show(parsed.words.count == 0 ? messages::nothingToSearchFor(parsed.leftOut)
                                        : messages::wordsLeftOutOfQuery(parsed.leftOut));
  }
}

bool parseQuery(Program& program, ProgramViews& views) {
  const std::string text = views.mainWindow.queryText();
  const ParsedQuery parsed = parseQueryOf(program, text);
  // Blanks alone (or nothing): the list keeps the words of the last query.
  if (parsed.blank) return false;
  // Stored even when no word was found: a count of 0 then keeps relistFound from searching.
  program.queryWords = parsed.words;
  program.queryText = text;
  program.queryModel = queryModelOf(program);
  showQueryNotices(views.dialog, queryModelOf(program), parsed);
  return parsed.words.count > 0;
}

void search(Program& program, ProgramViews& views) {
  MainWindowView& view = views.mainWindow;
  view.setBusyCursor(true);
  view.setStatusText("   Searching index");
  view.clearMemo();
  view.clearResults();

  if (!program.store.indexPresent) {
    views.dialog.show(messages::noIndexPresent());
  } else if (parseQuery(program, views)) {
    const std::vector<FoundDocument> found = searchIndex(program.store, program.queryWords);
    for (const FoundDocument& document : found) {
      const std::string_view path = program.store.documentPath(document.number);
      Text255 status("   Found in ");
      status.append(path);
      view.setStatusText(status.view());
      view.appendResult(path);
    }
    // The busy cursor ends before the dialog below can open; the call further down serves the
    // branches that listed nothing.
    view.setBusyCursor(false);
    if (found.empty()) {
      views.dialog.show(messages::notFoundInIndex());
    } else {
      // The history keeps each text once, compared exactly: "ABC" and "abc" are two items.
      const std::string text = view.queryText();
      // Only a query that found something enters the history.
      if (!view.queryHistoryContains(text)) view.appendQueryHistory(text);
    }
  }

  view.setBusyCursor(false);
  view.setStatusText("  " + decimal(view.resultCount()) + " documents found");
}

void queryTextChanged(ProgramViews& views) { views.mainWindow.setStatusText("  "); }

bool relistFound(Program& program, MainWindowView& view) {
  if (program.queryWords.count == 0 || !program.store.indexPresent) return false;
  // The words were split under another model than the one now in force, so the kept text is split
  // again; the query box may hold an edit not yet searched for.
  if (program.queryModel != queryModelOf(program)) {
    program.queryWords = parseQueryOf(program, program.queryText).words;
    program.queryModel = queryModelOf(program);
  }
  const std::int32_t selected = view.selectedResult();
  // The selection is remembered by path, since a document's row may differ in the new list.
  const std::string selectedPath = selected >= 0 ? view.resultText(selected) : std::string();
  view.clearResults();
  std::int32_t reselect = -1;
  for (const FoundDocument& document : searchIndex(program.store, program.queryWords)) {
    const std::string_view path = program.store.documentPath(document.number);
    // The count before the append is the row this path is about to get: with two rows listed it
    // becomes row 2, counted from 0. The first match is kept.
    if (selected >= 0 && reselect < 0 && path == selectedPath) reselect = view.resultCount();
    view.appendResult(path);
  }
  if (reselect >= 0) view.selectResult(reselect);
  view.setStatusText("  " + decimal(view.resultCount()) + " documents found");
  return reselect >= 0;
}

}  // namespace quillonet
