#include "query/quick_view.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <utility>

#include "core/block_file.h"
#include "core/byte_classes.h"
#include "core/document_file.h"
#include "core/index_build.h"
#include "core/word_splitter.h"
#include "documents/document_reader.h"
#include "persistence/io_error_text.h"
#include "platform/cache_file.h"
#include "query/query.h"
#include "state/index_store.h"
#include "state/viewed_document.h"
#include "support/bounded_string.h"
#include "support/cp1252.h"
#include "support/fold_upper.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quillonet {
namespace {

enum class DocumentKind { kOther, kDoc, kRtf };

// Word-processor files get their own rules; the kind comes from the name's last four
// characters, whatever their case.
DocumentKind documentKind(std::string_view path) {
  if (path.size() < 4) return DocumentKind::kOther;
  const Text250 ending = foldUpper(path.substr(path.size() - 4));
  if (ending == std::string_view(".DOC")) return DocumentKind::kDoc;
  if (ending == std::string_view(".RTF")) return DocumentKind::kRtf;
  return DocumentKind::kOther;
}

// The opening lines of the memo's notice about one document. The memo holds 1252 text; a
// path is bytes of the system's encoding (UTF-8), so its letters are carried over into 1252
// (one that 1252 lacks becomes '?').
void startDocumentNotice(MainWindowView& view, std::string_view path) {
  view.clearMemo();
  view.addMemoLine("  ");
  view.addMemoLine("  ");
  view.addMemoLine(" Document:");
  std::string line = " ";
  line += utf8ToCp1252(path);
  line += ',';
  view.addMemoLine(line);
  view.addMemoLine(" ");
}

void showMissingDocument(MainWindowView& view, std::string_view path) {
  startDocumentNotice(view, path);
  view.addMemoLine(" doesn't exist anymore.");
}

void showNoMoreMatches(MainWindowView& view) {
  view.clearMemo();
  view.addMemoLine("  ");
  view.addMemoLine("  ");
  view.addMemoLine("       no more matches found in document");
}

// Says why the document reader gave up on the document: the build indexed it by the
// words of its name only.
void showUnreadDocument(MainWindowView& view, std::string_view path, std::string_view failure) {
  startDocumentNotice(view, path);
  std::string line = " could not be read: ";
  line += failure;
  line += '.';
  view.addMemoLine(line);
  view.addMemoLine(" It is indexed by the words of its name only.");
}

// A read of the document failed before the end of what the view needed of it.
QuickViewResult showReadError(MainWindowView& view, std::string_view path, std::int32_t code) {
  startDocumentNotice(view, path);
  std::string line = " could not be read: ";
  line += ioErrorText(code).view();
  line += '.';
  view.addMemoLine(line);
  return QuickViewResult::UnreadDocument;
}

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
    const documents::DocumentSwitches switches = documents::documentSwitches(program.compatibility);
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

unsigned char byteAt(const BlockCursor& cursor, std::int32_t index) {
  return static_cast<unsigned char>(cursor.buffer[index]);
}

// Counts the occurrences of the query words in text order while the document is read;
// the occurrence numbered hitNumber has been found when `found` is set, at byte count P.
class HitCounter {
 public:
  HitCounter(const QueryWordList& words, std::int32_t hitNumber)
      : m_words(words), m_hitNumber(hitNumber) {}

  void check(std::string_view word, std::int64_t byteCount) {
    if (word.empty()) return;
    const Text250 folded = foldUpper(word);
    for (std::int32_t i = 0; i < m_words.count; ++i) {
      if (matchesQueryWord(m_words.words[i].view(), folded.view())) {
        ++m_occurrences;
        if (m_occurrences == m_hitNumber) {
          found = true;
          hitPosition = byteCount;
          hitStart = wordStart;
        }
        return;
      }
    }
  }

  bool found = false;
  std::int64_t hitPosition = 0;
  // The byte count of the occurrence's first byte.
  std::int64_t hitStart = 0;
  // The byte count of the first byte of the word being read.
  std::int64_t wordStart = 0;

 private:
  const QueryWordList& m_words;
  std::int32_t m_hitNumber;
  std::int32_t m_occurrences = 0;
};

// The bytes the first pass has to look at one by one: those that fold to the first
// character of a query word, which can begin an occurrence, and the backslash of a soft
// hyphen. Every other byte only ends a word or goes on with one that cannot be an
// occurrence.
class FirstBytes {
 public:
  explicit FirstBytes(const QueryWordList& words) {
    look('\\');
    for (std::int32_t i = 0; i < words.count; ++i) {
      const std::string_view word = words.words[i].view();
      if (word.empty()) continue;
      const auto first = static_cast<unsigned char>(word[0]);
      // A '*' alone would begin with any word; then nothing is passed over.
      if (word.size() == 1 && first == '*') m_everything = true;
      for (int b = 0; b < 256; ++b)
        if (kFoldUpperTable[b] == first) {
          m_begins[b] = true;
          look(static_cast<unsigned char>(b));
        }
    }
    m_scannable = !m_everything && m_count <= kMaxCompared;
  }

  // Whether `b` can begin an occurrence.
  bool begins(unsigned char b) const { return m_begins[b]; }

  // The index of the first byte of bytes[from..to) that has to be looked at, or `to`.
  // Reads whole vectors, up to 63 bytes past `to` (the block's padding).
  std::int32_t next(const unsigned char* bytes, std::int32_t from, std::int32_t to) const {
    if (!m_scannable) return from;
#if defined(__SSE2__)
    switch (m_count) {
      case 1:
        return scan<1>(bytes, from, to);
      case 2:
        return scan<2>(bytes, from, to);
      case 3:
        return scan<3>(bytes, from, to);
      case 4:
        return scan<4>(bytes, from, to);
      case 5:
        return scan<5>(bytes, from, to);
      case 6:
        return scan<6>(bytes, from, to);
      case 7:
        return scan<7>(bytes, from, to);
      default:
        return scan<8>(bytes, from, to);
    }
#else
    std::int32_t i = from;
    while (i < to && !m_looked[bytes[i]]) ++i;
    return i;
#endif
  }

 private:
  static constexpr int kMaxCompared = 8;

#if defined(__SSE2__)
  // N bytes compared: the vectors of the needles stay in registers.
  template <int N>
  std::int32_t scan(const unsigned char* bytes, std::int32_t from, std::int32_t to) const {
    __m128i needles[N];
    for (int n = 0; n < N; ++n) needles[n] = _mm_set1_epi8(static_cast<char>(m_bytes[n]));
    const auto hitsOf = [&](const unsigned char* at) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
      __m128i hits = _mm_cmpeq_epi8(v, needles[0]);
      for (int n = 1; n < N; ++n) hits = _mm_or_si128(hits, _mm_cmpeq_epi8(v, needles[n]));
      return hits;
    };
    for (std::int32_t i = from; i < to; i += 64) {
      const __m128i a = hitsOf(bytes + i);
      const __m128i b = hitsOf(bytes + i + 16);
      const __m128i c = hitsOf(bytes + i + 32);
      const __m128i d = hitsOf(bytes + i + 48);
      if (_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(a, b), _mm_or_si128(c, d))) == 0) continue;
      const std::uint64_t found =
          static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(a))) |
          static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(b))) << 16 |
          static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(c))) << 32 |
          static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(d))) << 48;
      return std::min(to, i + static_cast<std::int32_t>(std::countr_zero(found)));
    }
    return to;
  }
#endif

  void look(unsigned char b) {
    if (m_looked[b]) return;
    m_looked[b] = true;
    if (m_count < kMaxCompared) m_bytes[m_count] = b;
    ++m_count;
  }

  bool m_begins[256] = {};
  bool m_looked[256] = {};
  unsigned char m_bytes[kMaxCompared] = {};
  int m_count = 0;
  bool m_everything = false;
  bool m_scannable = false;
};

// The roles of the bytes in the words of the splitter, for the passes that take the bytes
// one by one.
using ByteRoles = std::array<WordByte, 256>;

// Whether a word is in progress after the bytes [from, to), none of them a backslash,
// when `inWord` told it before them: the last byte that is not passed over decides.
bool inWordAfter(const ByteRoles& roles, const unsigned char* bytes, std::int32_t from,
                 std::int32_t to, bool inWord) {
  for (std::int32_t i = to; i > from; --i)
    if (roles[bytes[i - 1]] != WordByte::kPassedOver) return roles[bytes[i - 1]] == WordByte::kPart;
  return inWord;
}

// The first pass: reads only as far as the wanted occurrence. True when it was found,
// with its byte count in `hitPosition` (the byte after the word) and that of its first
// byte in `hitStart`.
bool findHit(const ByteRoles& roles, BlockFile& file, const QueryWordList& words,
             std::int32_t hitNumber, std::int64_t& hitPosition, std::int64_t& hitStart) {
  BlockCursor cursor;
  readNextBlock(cursor, file);
  HitCounter counter(words, hitNumber);
  const FirstBytes firsts(words);
  std::int64_t c = 0;
  char word[WORD_LENGTH_MAX];
  std::size_t wordLength = 0;
  bool inWord = false;
  // Whether the word in progress can be an occurrence at all: its first character begins
  // a query word. Only the characters of such a word are kept.
  bool candidate = false;
  while (cursor.filled > 0 && !counter.found) {
    while (cursor.position < cursor.filled && !counter.found) {
      if (!candidate) {
        // Outside a candidate word, the bytes up to the next one that has to be looked at
        // are only counted; they end or go on with words that cannot be occurrences.
        const auto* bytes = reinterpret_cast<const unsigned char*>(cursor.buffer);
        const std::int32_t next = firsts.next(bytes, cursor.position, cursor.filled);
        if (next > cursor.position) {
          inWord = inWordAfter(roles, bytes, cursor.position, next, inWord);
          c += next - cursor.position;
          cursor.position = next;
          if (next == cursor.filled) break;
        }
      }
      const unsigned char b = byteAt(cursor, cursor.position);
      ++cursor.position;
      ++c;
      const WordByte role = roles[b];
      if (role == WordByte::kPassedOver || skipSoftHyphen(cursor, file)) {
        // A word runs on across a byte passed over ('.', byte 31); a soft hyphen and the
        // byte after it belong to no word and are not counted.
      } else if (role == WordByte::kEnds) {
        if (candidate) counter.check({word, wordLength}, c);
        inWord = false;
        candidate = false;
      } else {
        if (!inWord) {
          inWord = true;
          candidate = firsts.begins(b);
          wordLength = 0;
          counter.wordStart = c;
        }
        // The characters after the first WORD_LENGTH_MAX are dropped.
        if (candidate && wordLength < WORD_LENGTH_MAX) word[wordLength++] = static_cast<char>(b);
      }
    }
    if (!counter.found) readNextBlock(cursor, file);
  }
  file.close();
  if (!counter.found && candidate) counter.check({word, wordLength}, c);
  hitPosition = counter.hitPosition;
  hitStart = counter.hitStart;
  return counter.found;
}

// The second pass up to the start of the shown stretch: about VIEW_CHARS_BEFORE bytes
// before the occurrence, counted as the first pass counted them.
void passOverToStretch(const ByteRoles& roles, BlockCursor& cursor, BlockFile& file,
                       std::int64_t hitPosition, std::int64_t& c) {
  const std::int64_t start = hitPosition - VIEW_CHARS_BEFORE;
  for (;;) {
    while (cursor.position < cursor.filled && c <= start) {
      // Up to the next backslash every byte is taken and counted, and nothing else happens.
      const char* from = cursor.buffer + cursor.position;
      const auto available = static_cast<std::size_t>(cursor.filled - cursor.position);
      const void* backslash = std::memchr(from, '\\', available);
      const std::size_t plain =
          backslash != nullptr
              ? static_cast<std::size_t>(static_cast<const char*>(backslash) - from)
              : available;
      const auto taken = static_cast<std::int32_t>(
          std::min<std::int64_t>(static_cast<std::int64_t>(plain), start + 1 - c));
      if (taken > 0) {
        cursor.position += taken;
        c += taken;
        continue;
      }
      const unsigned char b = byteAt(cursor, cursor.position);
      ++cursor.position;
      ++c;
      if (roles[b] != WordByte::kPassedOver) skipSoftHyphen(cursor, file);
    }
    // Also when the run stopped one byte before the end of the block: that last byte is
    // then never shown, and the stretch starts with the next block.
    refillBuffer(cursor, file);
    if (cursor.filled == 0 || c >= start) return;
  }
}

// The showing part of the second pass: the bytes of the stretch through the
// word-processor rules and the general rules into the memo lines.
class StretchPrinter {
 public:
  StretchPrinter(BlockCursor& cursor, BlockFile& file, DocumentKind kind, MainWindowView& view)
      : m_cursor(cursor), m_file(file), m_kind(kind), m_view(view) {}

  // The occurrence shown is the bytes counted hitStart..hitPosition - 1.
  void print(std::int64_t hitPosition, std::int64_t hitStart, std::int64_t c) {
    const std::int64_t end = hitPosition + VIEW_CHARS_AFTER;
    bool ended = false;
    for (;;) {
      while (!ended && m_cursor.position < m_cursor.filled && c <= end) {
        ++m_cursor.position;
        ++c;
        const std::size_t before = m_line.size();
        const std::int32_t lineBefore = m_lines;
        ended = !showCurrentByte();
        if (c >= hitStart && c < hitPosition && m_lines == lineBefore && m_line.size() > before)
          markShown(before, m_line.size());
      }
      if (ended || c >= end) break;
      readNextBlock(m_cursor, m_file);
      if (m_cursor.filled == 0) break;
    }
    addLine();
  }

  // Where the occurrence came to stand in the memo; length 0 when none of it is shown.
  MemoMark mark() const { return m_mark; }

 private:
  // The current byte is the one before the read position; after an advance that met the
  // end of the document there is none.
  bool hasCurrent() const { return m_cursor.position >= 1 && m_cursor.position <= m_cursor.filled; }
  unsigned char current() const { return byteAt(m_cursor, m_cursor.position - 1); }

  // The bytes from the current one on, within the filled part of the block.
  bool startsWith(std::string_view pattern) const {
    const std::int32_t first = m_cursor.position - 1;
    if (first < 0 || first + static_cast<std::int32_t>(pattern.size()) > m_cursor.filled)
      return false;
    for (std::size_t i = 0; i < pattern.size(); ++i)
      if (m_cursor.buffer[first + i] != pattern[i]) return false;
    return true;
  }

  // Not counted; meets the end of a block through refillBuffer, which passes over the
  // last byte of a block when the position stands just before it.
  void advance() {
    refillBuffer(m_cursor, m_file);
    ++m_cursor.position;
  }
  void advance(int count) {
    for (int i = 0; i < count && hasCurrent(); ++i) advance();
  }
  // False when the end of the document came first.
  template <typename Stop>
  bool advanceUntil(Stop stop) {
    while (hasCurrent() && !stop(current())) advance();
    return hasCurrent();
  }

  // False when the display ends here (an advance met the end of the document).
  bool applyDocRules() {
    if (hasCurrent() && (startsWith("XG \"") || startsWith("XE \""))) {
      advance(4);
      if (!advanceUntil([](unsigned char b) { return b == '"'; })) return false;
      advance(2);
    }
    if (hasCurrent() && startsWith("FORMTE")) advance(9);
    return hasCurrent();
  }

  bool applyRtfRules() {
    const auto blank = [](unsigned char b) { return b == ' '; };
    if (hasCurrent() && startsWith("\\par")) {
      if (!advanceUntil(blank)) return false;
    }
    if (hasCurrent() && (startsWith("\\fi") || startsWith("\\li") || startsWith("\\widc") ||
                         startsWith("\\nowi") || startsWith("\\tab"))) {
      if (!advanceUntil(blank)) return false;
    }
    if (hasCurrent() && startsWith("\\'a8")) advance(4);
    if (hasCurrent() && startsWith("\\'e8")) advance(4);
    if (hasCurrent() && startsWith("{\\")) {
      if (!advanceUntil([](unsigned char b) { return b == '}' || b == ' '; })) return false;
    }
    return hasCurrent();
  }

  // Runs the rules on the byte just taken; false when the display ends.
  bool showCurrentByte() {
    if (m_kind == DocumentKind::kDoc && !applyDocRules()) return false;
    if (m_kind == DocumentKind::kRtf && !applyRtfRules()) return false;
    const unsigned char b = current();
    if (m_kind == DocumentKind::kRtf && b == '}') return true;
    if (skipSoftHyphen(m_cursor, m_file)) return true;
    if (skipFormatCode(m_cursor, m_file)) return true;
    if (isDroppedChar(b)) return true;
    // A line feed after a carriage return ends nothing more; one alone ends its line too,
    // as text files of this system end their lines.
    const bool lineFeedAlone = b == 10 && m_previous != 13;
    m_previous = b;
    if (isBlankCode(b)) {
      m_line += ' ';
    } else if (b == 13 || lineFeedAlone) {
      addLine();
    } else if (isShowableChar(b)) {
      m_line += static_cast<char>(b);
    }
    return true;
  }

  void addLine() {
    m_view.addMemoLine(m_line);
    m_line.clear();
    ++m_lines;
  }

  // Bytes [from, to) of the line in progress belong to the occurrence.
  void markShown(std::size_t from, std::size_t to) {
    if (m_mark.length == 0 || m_mark.line != m_lines) {
      m_mark = {m_lines, static_cast<std::int32_t>(from), static_cast<std::int32_t>(to - from)};
    } else {
      m_mark.length = static_cast<std::int32_t>(to) - m_mark.column;
    }
  }

  BlockCursor& m_cursor;
  BlockFile& m_file;
  DocumentKind m_kind;
  MainWindowView& m_view;
  std::string m_line;
  // The lines added to the memo so far, and the byte shown last.
  std::int32_t m_lines = 0;
  unsigned char m_previous = 0;
  MemoMark m_mark;
};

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
  if (!findHit(roles, file, program.queryWords, program.hitNumber, hitPosition, hitStart)) {
    if (file.readError() != 0) return showReadError(view, path, file.readError());
    showNoMoreMatches(view);
    return QuickViewResult::NoMoreMatches;
  }

  if (openDocument(program, file, path, skipHeader) != Opened::kOpened) {
    // Never the bytes of the first pass as if they were the stretch.
    showMissingDocument(view, path);
    return QuickViewResult::MissingDocument;
  }
  BlockCursor cursor;
  readNextBlock(cursor, file);
  std::int64_t c = 0;
  if (hitPosition > VIEW_CHARS_BEFORE) passOverToStretch(roles, cursor, file, hitPosition, c);
  view.clearMemo();
  StretchPrinter printer(cursor, file, kind, view);
  printer.print(hitPosition, hitStart, c);
  file.close();
  // Never a stretch cut short as if the document ended there.
  if (file.readError() != 0) return showReadError(view, path, file.readError());
  view.scrollMemoToTop();
  // Marked and scrolled into view, so that the eye need not look for it.
  if (printer.mark().length > 0) view.markMemoOccurrence(printer.mark());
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
