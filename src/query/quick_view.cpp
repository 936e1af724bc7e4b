#include "query/quick_view.h"

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <utility>

#include "core/block_file.h"
#include "core/document_file.h"
#include "core/index_build.h"
#include "core/word_splitter.h"
#include "documents/document_reader.h"
#include "platform/cache_file.h"
#include "query/memo_printer.h"
#include "query/occurrence_finder.h"
#include "query/query.h"
#include "query/unicode_occurrences.h"
#include "state/index_store.h"
#include "state/viewed_document.h"
#include "support/bounded_string.h"

namespace quillonet {
namespace {

enum class Opened { kOpened, kMissing, kUnread };

// Opens the document through the document reader and passes over the header of a .WPD
// file when the build did (`skipHeader`); kMissing when it cannot be opened, kUnread when the
// reader gave up on it (now, or before while its file stays the same). The text a format reader
// took out of a document (or a converted text that its first bytes hold whole) is made once for the
// selected document and kept, so that stepping through its occurrences does not extract it again.
Opened openDocument(Program& program, BlockFile& file, std::string_view path, bool skipHeader) {
  ViewedDocument& viewed = *program.viewedDocument;
  if (viewed.path.empty() || viewed.path != path) {
    viewed.forget();
    documents::DocumentSwitches switches = documents::documentSwitches(program.compatibility);
    // The words are looked for in the text the index's words were read from.
    switches.words = queryModelOf(program);
    platform::FileIdentity identity;
    const bool identified = platform::identifyFile(path, identity);
    // Read byte for byte no document fails, so what is known of failures does not count.
    if (const auto unread = viewed.unread.find(path);
        unread != viewed.unread.end() && !switches.rawDocuments) {
      if (identified && unread->second.identity == identity) {
        file.close();
        showUnreadDocument(program.mainWindow, path, unread->second.failure);
        return Opened::kUnread;
      }
      viewed.unread.erase(unread);
    }
    documents::DocumentBytes bytes = documents::readDocument(path, switches);
    if (bytes.openError == 0 && bytes.failure != documents::ReadFailure::kNone) {
      file.close();
      const std::string_view failure = documents::failureReason(bytes.failure);
      // A file whose facts cannot be read is read again next time.
      if (identified) {
        if (viewed.unread.size() >= ViewedDocument::kUnreadKept) viewed.unread.clear();
        viewed.unread.insert_or_assign(std::string(path),
                                       UnreadDocument{std::string(failure), identity});
      }
      showUnreadDocument(program.mainWindow, path, failure);
      return Opened::kUnread;
    }
    // Text that goes on in its file is converted as it is read, like a file read as it
    // is; what a format reader took out of a document is kept.
    const bool whole = !bytes.asIs && !bytes.rest.isOpen();
    if (openDocumentFile(file, path, bytes) != 0) return Opened::kMissing;
    if (whole) {
      viewed.path.assign(path);
      viewed.text = std::move(bytes.text);
      file.openBytes(viewed.text);
    }
  } else {
    file.openBytes(viewed.text);
  }
  if (skipHeader) skipWpdHeader(file);
  return Opened::kOpened;
}

// A read of the document failed before the end of what the view needed of it.
QuickViewResult readFailed(MainWindowView& view, std::string_view path, std::int32_t code) {
  showReadError(view, path, code);
  return QuickViewResult::UnreadDocument;
}

// Everything between the hourglass on and off.
QuickViewResult showDocument(Program& program, BlockFile& file) {
  MainWindowView& view = program.mainWindow;
  view.clearMemo();
  view.addMemoLine("  ");
  view.addMemoLine("  ");
  view.addMemoLine("       Searching . . . . .");

  std::int32_t item = view.selectedResult();
  if (item < 0 || item >= view.resultCount()) {
    item = 0;
    view.selectResult(item);
  }
  // The path as the index holds it: a classic index holds at most 160 characters, a
  // large one the whole path.
  const std::string path(view.resultText(item));
  Text255 status("   ");
  status += path;
  view.setStatusText(status);
  const DocumentKind kind = documentKind(path);
  // The words of the document are looked for where the build took them from.
  const bool skipHeader = foundWithWpdPattern(program, path);

  const Opened opened = openDocument(program, file, path, skipHeader);
  if (opened == Opened::kUnread) return QuickViewResult::UnreadDocument;
  if (opened == Opened::kMissing) {
    showMissingDocument(view, path);
    return QuickViewResult::MissingDocument;
  }
  std::int64_t hitPosition = 0;
  std::int64_t hitStart = 0;
  const ByteRoles roles = wordSplitter().roles();
  const bool unicode = queryModelOf(program) == WordModel::kUnicode;
  const bool hit =
      unicode ? findUnicodeHit(file, program.queryWords, program.hitNumber, hitPosition, hitStart)
              : findHit(roles, file, program.queryWords, program.hitNumber, hitPosition, hitStart);
  if (!hit) {
    if (file.readError() != 0) return readFailed(view, path, file.readError());
    showNoMoreMatches(view);
    return QuickViewResult::NoMoreMatches;
  }

  if (openDocument(program, file, path, skipHeader) != Opened::kOpened) {
    // Never the bytes of the first pass as if they were the stretch.
    showMissingDocument(view, path);
    return QuickViewResult::MissingDocument;
  }
  const MemoMark mark = printStretch(roles, file, kind, view, hitPosition, hitStart, unicode);
  file.close();
  // Never a stretch cut short as if the document ended there.
  if (file.readError() != 0) return readFailed(view, path, file.readError());
  view.scrollMemoToTop();
  // Marked and scrolled into view, so that the eye need not look for it.
  if (mark.length > 0) view.markMemoOccurrence(mark);
  return QuickViewResult::Stretch;
}

bool hasResults(const Program& program) { return program.mainWindow.resultCount() > 0; }

}  // namespace

QuickViewResult showQuickView(Program& program) {
  // No document listed: the view stays as it is.
  if (!hasResults(program)) return QuickViewResult::NothingListed;
  MainWindowView& view = program.mainWindow;
  view.setBusyCursor(true);
  BlockFile file;
  const QuickViewResult result = showDocument(program, file);
  file.close();
  view.setBusyCursor(false);
  return result;
}

void showSelectedDocument(Program& program) {
  if (!hasResults(program)) return;
  program.hitNumber = 1;
  // A document selected again is read again: it may have changed since. One the reader
  // gave up on is read again only once its file has changed.
  program.viewedDocument->forget();
  showQuickView(program);
}

void showNextWord(Program& program) {
  if (!hasResults(program) || !parseQuery(program)) return;
  if (program.hitNumber < std::numeric_limits<std::int32_t>::max()) ++program.hitNumber;
  showQuickView(program);
}

void showPreviousWord(Program& program) {
  if (!hasResults(program) || !parseQuery(program)) return;
  if (program.hitNumber > 1) --program.hitNumber;
  showQuickView(program);
}

void showFirstWord(Program& program) {
  if (!hasResults(program) || !parseQuery(program)) return;
  program.hitNumber = 1;
  showQuickView(program);
}

}  // namespace quillonet
