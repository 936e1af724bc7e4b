// readQuickView: the quick view as a function of a document, the query words and the
// occurrence wanted: what it shows (the memo lines, the marked occurrence, the outcome)
// and what it keeps of the document, with no window in sight. Any thread may call it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "documents/document_reader.h"
#include "state/query_word_list.h"
#include "state/viewed_document.h"
#include "support/memo_mark.h"

namespace quillonet {

// The stretch shown runs from about this many bytes before the occurrence to this many after it.
inline constexpr std::int32_t VIEW_CHARS_BEFORE = 200;
inline constexpr std::int32_t VIEW_CHARS_AFTER = 800;

// What the quick view showed: the stretch around the occurrence, the lines saying that
// the document is gone (also when it is no longer a regular file), the line saying that
// it holds no occurrence hitNumber, the lines saying why the document could not be read
// (the document reader gave up on it, which left it indexed by its name's words only, or
// a read of it failed), or nothing at all (no document listed).
enum class QuickViewResult {
  Stretch,
  MissingDocument,
  NoMoreMatches,
  UnreadDocument,
  NothingListed
};

// Everything a view of one document needs, copied out of the program so that the view
// can be read on any thread.
struct QuickViewRequest {
  // The path as the index holds it.
  std::string path;
  QueryWordList words;
  // The occurrence to show, counted from 1.
  std::int32_t hitNumber = 1;
  // The words are looked for where the build took them from: past a .WPD file's header
  // when the build passed over it.
  bool skipHeader = false;
  // stopRequested, when set, ends a format reader's read early: the view is then of no use.
  documents::DocumentSwitches switches;
  // The text kept for this document by an earlier view of it (null: none).
  std::shared_ptr<const std::string> keptText;
  // What an earlier view learnt of the reader giving up on this document, if anything.
  std::optional<UnreadDocument> knownUnread;
};

// What one view shows and what it learnt of its document.
struct QuickViewContent {
  // The document viewed, as the request named it.
  std::string path;
  QuickViewResult result = QuickViewResult::NothingListed;
  // The memo's lines, in code page 1252, and the occurrence among them (length 0: none).
  std::vector<std::string> memoLines;
  MemoMark mark;
  // The text to keep for the document (null: nothing is kept for it): what a format
  // reader took out of it, or a converted text that its first bytes hold whole.
  std::shared_ptr<const std::string> keptText;
  // What is now known of the reader giving up on the document: nothing new, no longer
  // (its file changed), or that it did (`unread` says why).
  enum class UnreadChange { kNone, kForget, kRemember };
  UnreadChange unreadChange = UnreadChange::kNone;
  UnreadDocument unread;
};

// Reads the bytes of a document as the build does (documents::readDocument); tests put
// a reader of their own in its place.
using DocumentRead =
    std::function<documents::DocumentBytes(std::string_view, const documents::DocumentSwitches&)>;

// The program's own reader of documents: documents::readDocument.
DocumentRead documentReader();

// The view of occurrence request.hitNumber of the query words in the document.
QuickViewContent readQuickView(const QuickViewRequest& request, const DocumentRead& read);

}  // namespace quillonet
