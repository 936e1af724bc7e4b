/*
 * Carries what is known of viewed documents into a view and back out. quickViewRequest copies it
 * from the program's viewedDocument into a request; once the view is read, keepViewedDocument
 * moves what was learnt back. Text is kept for one document at a time, failures to read by path.
 */
#include "query/quick_view.h"

#include <string>
#include <utility>

#include "core/index_build.h"
#include "query/query.h"
#include "state/viewed_document.h"

namespace quillonet {
namespace {

// What the view learnt of the reader giving up on the document.
void keepUnread(ViewedDocument& viewed, const std::string& path, QuickViewContent& content) {
  using Change = QuickViewContent::UnreadChange;
  if (content.unreadChange == Change::kNone) return;
  // Erased before the size is tested, so that a path recorded again does not count against the
  // limit.
  viewed.unread.erase(path);
  if (content.unreadChange != Change::kRemember) return;
  if (viewed.unread.size() >= ViewedDocument::kUnreadKept) viewed.unread.clear();
  viewed.unread.insert_or_assign(path, std::move(content.unread));
}

}  // namespace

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
  // For another path keptText stays null, and the view reads the document afresh.
  if (!viewed.path.empty() && viewed.path == request.path) request.keptText = viewed.text;
  if (const auto unread = viewed.unread.find(request.path); unread != viewed.unread.end())
    request.knownUnread = unread->second;
  return request;
}

void keepViewedDocument(Program& program, QuickViewContent& content) {
  ViewedDocument& viewed = *program.viewedDocument;
  keepUnread(viewed, content.path, content);
  // A text handed out with the request comes back here, so it survives from one occurrence to the
  // next.
  if (content.keptText != nullptr) {
    viewed.path = content.path;
    viewed.text = std::move(content.keptText);
  } else {
    viewed.forget();
  }
}

}  // namespace quillonet
