#include "query/quick_view.h"

#include <cstdint>
#include <limits>
#include <string>
#include <utility>

#include "core/index_build.h"
#include "query/memo_printer.h"
#include "query/query.h"
#include "state/viewed_document.h"
#include "support/bounded_string.h"

namespace quillonet {
namespace {

bool hasResults(const Program& program) { return program.mainWindow.resultCount() > 0; }

void showLines(MainWindowView& view, const MemoLines& lines) {
  view.clearMemo();
  for (const std::string& line : lines) view.addMemoLine(line);
}

// What the view learnt of the reader giving up on the document.
void keepUnread(ViewedDocument& viewed, const std::string& path, QuickViewContent& content) {
  using Change = QuickViewContent::UnreadChange;
  if (content.unreadChange == Change::kNone) return;
  viewed.unread.erase(path);
  if (content.unreadChange != Change::kRemember) return;
  if (viewed.unread.size() >= ViewedDocument::kUnreadKept) viewed.unread.clear();
  viewed.unread.insert_or_assign(path, std::move(content.unread));
}

}  // namespace

QuickViewRequest quickViewRequest(Program& program) {
  MainWindowView& view = program.mainWindow;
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

QuickViewRequest quickViewRequest(const Program& program, std::string_view path) {
  QuickViewRequest request;
  request.path = path;
  request.words = program.queryWords;
  request.hitNumber = program.hitNumber;
  request.skipHeader = foundWithWpdPattern(program, request.path);
  request.switches = documents::documentSwitches(program.compatibility);
  // The words are looked for in the text the index's words were read from.
  request.switches.words = queryModelOf(program);
  const ViewedDocument& viewed = *program.viewedDocument;
  if (!viewed.path.empty() && viewed.path == request.path) request.keptText = viewed.text;
  if (const auto unread = viewed.unread.find(request.path); unread != viewed.unread.end())
    request.knownUnread = unread->second;
  return request;
}

void showSearchingNotice(MainWindowView& view) { showLines(view, searchingNotice()); }

void keepViewedDocument(Program& program, QuickViewContent& content) {
  ViewedDocument& viewed = *program.viewedDocument;
  keepUnread(viewed, content.path, content);
  if (content.keptText != nullptr) {
    viewed.path = content.path;
    viewed.text = std::move(content.keptText);
  } else {
    viewed.forget();
  }
}

void showQuickViewContent(MainWindowView& view, const QuickViewContent& content) {
  showLines(view, content.memoLines);
  if (content.result != QuickViewResult::Stretch) return;
  view.scrollMemoToTop();
  // Marked and scrolled into view, so that the eye need not look for it.
  if (content.mark.length > 0) view.markMemoOccurrence(content.mark);
}

void presentQuickView(Program& program, QuickViewContent& content) {
  keepViewedDocument(program, content);
  showQuickViewContent(program.mainWindow, content);
}

QuickViewResult showQuickView(Program& program) { return showQuickView(program, documentReader()); }

QuickViewResult showQuickView(Program& program, const DocumentRead& read) {
  // No document listed: the view stays as it is.
  if (!hasResults(program)) return QuickViewResult::NothingListed;
  MainWindowView& view = program.mainWindow;
  view.setBusyCursor(true);
  showSearchingNotice(view);
  const QuickViewRequest request = quickViewRequest(program);
  QuickViewContent content = readQuickView(request, read);
  presentQuickView(program, content);
  view.setBusyCursor(false);
  return content.result;
}

bool pickSelectedDocument(Program& program) {
  if (!hasResults(program)) return false;
  program.hitNumber = 1;
  // A document selected again is read again: it may have changed since. One the reader
  // gave up on is read again only once its file has changed.
  program.viewedDocument->forget();
  return true;
}

bool pickNextWord(Program& program) {
  if (!hasResults(program) || !parseQuery(program)) return false;
  if (program.hitNumber < std::numeric_limits<std::int32_t>::max()) ++program.hitNumber;
  return true;
}

bool pickPreviousWord(Program& program) {
  if (!hasResults(program) || !parseQuery(program)) return false;
  if (program.hitNumber > 1) --program.hitNumber;
  return true;
}

bool pickFirstWord(Program& program) {
  if (!hasResults(program) || !parseQuery(program)) return false;
  program.hitNumber = 1;
  return true;
}

void showSelectedDocument(Program& program) {
  if (pickSelectedDocument(program)) showQuickView(program);
}

void showNextWord(Program& program) {
  if (pickNextWord(program)) showQuickView(program);
}

void showPreviousWord(Program& program) {
  if (pickPreviousWord(program)) showQuickView(program);
}

void showFirstWord(Program& program) {
  if (pickFirstWord(program)) showQuickView(program);
}

}  // namespace quillonet
