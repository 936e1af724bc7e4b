#include "query/quick_view_reading.h"

#include <utility>

#include "core/block_file.h"
#include "core/document_file.h"
#include "core/word_splitter.h"
#include "platform/cache_file.h"
#include "query/memo_printer.h"
#include "query/occurrence_finder.h"
#include "query/unicode_occurrences.h"

namespace quillonet {
namespace {

enum class Opened { kOpened, kMissing, kUnread };

// The memo's text is UTF-8 in Unicode's words, 1252 in the code page words.
bool inUnicode(const QuickViewRequest& request) {
  return request.switches.words == WordModel::kUnicode;
}

// One view of one document: opens it for each of the two passes, and keeps what it
// learns of it in the content it makes.
class DocumentViewing {
 public:
  DocumentViewing(const QuickViewRequest& request, const DocumentRead& read)
      : m_request(request), m_read(read) {
    m_content.path = request.path;
    m_content.keptText = request.keptText;
  }

  QuickViewContent take() { return std::move(m_content); }

  // Opens the document through the document reader and passes over the header of a
  // .WPD file when the build did; kMissing when it cannot be opened, kUnread when the
  // reader gave up on it (now, or before while its file stays the same). The text a
  // format reader took out of a document (or a converted text that its first bytes hold
  // whole) is made once for the selected document and kept, so that stepping through
  // its occurrences does not extract it again.
  Opened open(BlockFile& file) {
    if (m_content.keptText == nullptr) {
      const Opened opened = openAfresh(file);
      if (opened != Opened::kOpened) return opened;
    } else {
      file.openBytes(*m_content.keptText);
    }
    if (m_request.skipHeader) skipWpdHeader(file);
    return Opened::kOpened;
  }

  void show(QuickViewResult result, std::vector<std::string> lines) {
    m_content.result = result;
    m_content.memoLines = std::move(lines);
  }

  QuickViewContent& content() { return m_content; }

 private:
  Opened openAfresh(BlockFile& file) {
    const std::string_view path = m_request.path;
    const documents::DocumentSwitches& switches = m_request.switches;
    platform::FileIdentity identity;
    const bool identified = platform::identifyFile(path, identity);
    // Read byte for byte no document fails, so what is known of failures does not count.
    if (m_request.knownUnread && !switches.rawDocuments && !m_unreadLookedAt) {
      m_unreadLookedAt = true;
      if (identified && m_request.knownUnread->identity == identity) {
        file.close();
        show(QuickViewResult::UnreadDocument,
             unreadDocumentNotice(path, m_request.knownUnread->failure, inUnicode(m_request)));
        return Opened::kUnread;
      }
      m_content.unreadChange = QuickViewContent::UnreadChange::kForget;
    }
    documents::DocumentBytes bytes = m_read(path, switches);
    if (bytes.openError == 0 && bytes.failure != documents::ReadFailure::kNone) {
      file.close();
      const std::string_view failure = documents::failureReason(bytes.failure);
      // A file whose facts cannot be read is read again next time.
      if (identified) {
        m_content.unreadChange = QuickViewContent::UnreadChange::kRemember;
        m_content.unread = UnreadDocument{std::string(failure), identity};
      }
      show(QuickViewResult::UnreadDocument,
           unreadDocumentNotice(path, failure, inUnicode(m_request)));
      return Opened::kUnread;
    }
    // Text that goes on in its file is converted as it is read, like a file read as it
    // is; what a format reader took out of a document is kept.
    const bool whole = !bytes.asIs && !bytes.rest.isOpen();
    if (openDocumentFile(file, path, bytes) != 0) return Opened::kMissing;
    if (whole) {
      m_content.keptText = std::make_shared<const std::string>(std::move(bytes.text));
      file.openBytes(*m_content.keptText);
    }
    return Opened::kOpened;
  }

  const QuickViewRequest& m_request;
  const DocumentRead& m_read;
  QuickViewContent m_content;
  // What was known of the reader giving up counts for the first open only.
  bool m_unreadLookedAt = false;
};

// A read of the document failed before the end of what the view needed of it.
void readFailed(DocumentViewing& viewing, const QuickViewRequest& request, std::int32_t code) {
  viewing.show(QuickViewResult::UnreadDocument,
               readErrorNotice(request.path, code, inUnicode(request)));
}

void viewDocument(DocumentViewing& viewing, const QuickViewRequest& request, BlockFile& file) {
  const std::string_view path = request.path;
  const bool unicode = inUnicode(request);
  const Opened opened = viewing.open(file);
  if (opened == Opened::kUnread) return;
  if (opened == Opened::kMissing) {
    viewing.show(QuickViewResult::MissingDocument, missingDocumentNotice(path, unicode));
    return;
  }
  std::int64_t hitPosition = 0;
  std::int64_t hitStart = 0;
  const ByteRoles roles = wordSplitter().roles();
  const bool hit =
      unicode ? findUnicodeHit(file, request.words, request.hitNumber, hitPosition, hitStart)
              : findHit(roles, file, request.words, request.hitNumber, hitPosition, hitStart);
  if (!hit) {
    if (file.readError() != 0) return readFailed(viewing, request, file.readError());
    viewing.show(QuickViewResult::NoMoreMatches, noMoreMatchesNotice());
    return;
  }

  if (viewing.open(file) != Opened::kOpened) {
    // Never the bytes of the first pass as if they were the stretch.
    viewing.show(QuickViewResult::MissingDocument, missingDocumentNotice(path, unicode));
    return;
  }
  std::vector<std::string> lines;
  const MemoMark mark =
      printStretch(roles, file, documentKind(path), lines, hitPosition, hitStart, unicode);
  file.close();
  // Never a stretch cut short as if the document ended there.
  if (file.readError() != 0) return readFailed(viewing, request, file.readError());
  viewing.show(QuickViewResult::Stretch, std::move(lines));
  viewing.content().mark = mark;
}

}  // namespace

DocumentRead documentReader() {
  return [](std::string_view path, const documents::DocumentSwitches& switches) {
    return documents::readDocument(path, switches);
  };
}

QuickViewContent readQuickView(const QuickViewRequest& request, const DocumentRead& read) {
  DocumentViewing viewing(request, read);
  BlockFile file;
  // A view called off reads no further: what it makes is never shown.
  file.endWhen(request.switches.stopRequested);
  viewDocument(viewing, request, file);
  file.close();
  return viewing.take();
}

}  // namespace quillonet
