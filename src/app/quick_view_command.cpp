#include "app/quick_view_command.h"

#include <cstdint>
#include <limits>
#include <string>

#include "app/search_command.h"
#include "query/memo_printer.h"
#include "state/viewed_document.h"
#include "support/bounded_string.h"

namespace quillonet {
namespace {

bool hasResults(const ProgramViews& views) { return views.mainWindow.resultCount() > 0; }

void showLines(MainWindowView& view, const MemoLines& lines) {
  view.clearMemo();
  for (const std::string& line : lines) view.addMemoLine(line);
}

}  // namespace

QuickViewRequest quickViewRequest(Program& program, MainWindowView& view) {
  std::int32_t item = view.selectedResult();
  if (item < 0 || item >= view.resultCount()) {
    item = 0;
    view.selectResult(item);
  }
  // The path as the index holds it: a classic index holds at most 160 characters, a
  // large one the whole path.
  QuickViewRequest request = quickViewRequest(program, view.resultText(item));
  Text255 status("   ");
  status += request.path;
  view.setStatusText(status);
  return request;
}

void showSearchingNotice(MainWindowView& view) { showLines(view, searchingNotice()); }

void showQuickViewContent(MainWindowView& view, const QuickViewContent& content) {
  showLines(view, content.memoLines);
  if (content.result != QuickViewResult::Stretch) return;
  view.scrollMemoToTop();
  // Marked and scrolled into view, so that the eye need not look for it.
  if (content.mark.length > 0) view.markMemoOccurrence(content.mark);
}

void presentQuickView(Program& program, MainWindowView& view, QuickViewContent& content) {
  keepViewedDocument(program, content);
  showQuickViewContent(view, content);
}

QuickViewResult showQuickView(Program& program, ProgramViews& views) {
  return showQuickView(program, views, documentReader());
}

QuickViewResult showQuickView(Program& program, ProgramViews& views, const DocumentRead& read) {
  // No document listed: the view stays as it is.
  if (!hasResults(views)) return QuickViewResult::NothingListed;
  MainWindowView& view = views.mainWindow;
  view.setBusyCursor(true);
  showSearchingNotice(view);
  const QuickViewRequest request = quickViewRequest(program, view);
  QuickViewContent content = readQuickView(request, read);
  presentQuickView(program, view, content);
  view.setBusyCursor(false);
  return content.result;
}

bool pickSelectedDocument(Program& program, ProgramViews& views) {
  if (!hasResults(views)) return false;
  program.hitNumber = 1;
  // A document selected again is read again: it may have changed since. One the reader
  // gave up on is read again only once its file has changed.
  program.viewedDocument->forget();
  return true;
}

bool pickNextWord(Program& program, ProgramViews& views) {
  if (!hasResults(views) || !parseQuery(program, views)) return false;
  if (program.hitNumber < std::numeric_limits<std::int32_t>::max()) ++program.hitNumber;
  return true;
}

bool pickPreviousWord(Program& program, ProgramViews& views) {
  if (!hasResults(views) || !parseQuery(program, views)) return false;
  if (program.hitNumber > 1) --program.hitNumber;
  return true;
}

bool pickFirstWord(Program& program, ProgramViews& views) {
  if (!hasResults(views) || !parseQuery(program, views)) return false;
  program.hitNumber = 1;
  return true;
}

void showSelectedDocument(Program& program, ProgramViews& views) {
  if (pickSelectedDocument(program, views)) showQuickView(program, views);
}

void showNextWord(Program& program, ProgramViews& views) {
  if (pickNextWord(program, views)) showQuickView(program, views);
}

void showPreviousWord(Program& program, ProgramViews& views) {
  if (pickPreviousWord(program, views)) showQuickView(program, views);
}

void showFirstWord(Program& program, ProgramViews& views) {
  if (pickFirstWord(program, views)) showQuickView(program, views);
}

}  // namespace quillonet
