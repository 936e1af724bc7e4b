#include "query/memo_printer.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <utility>

#include "core/byte_classes.h"
#include "persistence/io_error_text.h"
#include "query/quick_view_reading.h"
#include "support/bounded_string.h"
#include "support/cp1252.h"
#include "support/fold_upper.h"

namespace quillonet {
namespace {

using ByteRoles = std::array<WordByte, 256>;

unsigned char byteAt(const BlockCursor& cursor, std::int32_t index) {
  return static_cast<unsigned char>(cursor.buffer[index]);
}

// The second pass up to the start of the shown stretch: about VIEW_CHARS_BEFORE bytes
// before the occurrence, counted as the first pass counted them.
void passOverToStretch(const ByteRoles& roles, BlockCursor& cursor, BlockFile& file,
                       std::int64_t hitPosition, std::int64_t& c, bool unicode) {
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
      if (!unicode && roles[b] != WordByte::kPassedOver) skipSoftHyphen(cursor, file);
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
  StretchPrinter(BlockCursor& cursor, BlockFile& file, DocumentKind kind, MemoLines& lines,
                 bool unicode)
      : m_cursor(cursor), m_file(file), m_kind(kind), m_lineList(lines), m_unicode(unicode) {}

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
    // A character cut by the end of the stretch is not shown.
    if (m_unicode) m_line.resize(m_line.size() - cutCharacterTail(m_line));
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

  // The bytes of a UTF-8 character cut by the end of `line`.
  static std::size_t cutCharacterTail(std::string_view line) {
    for (std::size_t back = 1; back <= 3 && back <= line.size(); ++back) {
      const auto b = static_cast<unsigned char>(line[line.size() - back]);
      if ((b & 0xC0) == 0x80) continue;
      const std::size_t length = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
      return length > back ? back : 0;
    }
    return 0;
  }

  // Unicode's words: UTF-8 text shown as it is, every byte counted; a character cut by
  // the start of the stretch is not shown.
  bool showUtf8Byte() {
    const unsigned char b = current();
    const bool lineFeedAlone = b == 10 && m_previous != 13;
    m_previous = b;
    if (!m_characterBegun && (b & 0xC0) == 0x80) return true;
    m_characterBegun = true;
    if (b == 13 || lineFeedAlone) {
      addLine();
    } else if (b == '\t' || b >= 0x80 || (b >= 32 && b != 127)) {
      m_line += static_cast<char>(b);
    } else if (isBlankCode(b)) {
      m_line += ' ';
    }
    return true;
  }

  // Runs the rules on the byte just taken; false when the display ends.
  bool showCurrentByte() {
    if (m_unicode) return showUtf8Byte();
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
    m_lineList.push_back(m_line);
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
  MemoLines& m_lineList;
  std::string m_line;
  // The lines added to the memo so far, and the byte shown last.
  std::int32_t m_lines = 0;
  unsigned char m_previous = 0;
  MemoMark m_mark;
  bool m_unicode;
  bool m_characterBegun = false;
};

// The opening lines of the memo's notice about one document, its path in the memo's text.
MemoLines documentNotice(std::string_view path, bool unicode) {
  std::string line = " ";
  line += unicode ? std::string(path) : utf8ToCp1252(path);
  line += ',';
  return {"  ", "  ", " Document:", line, " "};
}

}  // namespace

DocumentKind documentKind(std::string_view path) {
  if (path.size() < 4) return DocumentKind::kOther;
  const Text250 ending = foldUpper(path.substr(path.size() - 4));
  if (ending == std::string_view(".DOC")) return DocumentKind::kDoc;
  if (ending == std::string_view(".RTF")) return DocumentKind::kRtf;
  return DocumentKind::kOther;
}

MemoLines searchingNotice() { return {"  ", "  ", "       Searching . . . . ."}; }

MemoLines missingDocumentNotice(std::string_view path, bool unicode) {
  MemoLines lines = documentNotice(path, unicode);
  lines.emplace_back(" doesn't exist anymore.");
  return lines;
}

MemoLines noMoreMatchesNotice() { return {"  ", "  ", "       no more matches found in document"}; }

MemoLines unreadDocumentNotice(std::string_view path, std::string_view failure, bool unicode) {
  MemoLines lines = documentNotice(path, unicode);
  std::string line = " could not be read: ";
  line += failure;
  line += '.';
  lines.push_back(std::move(line));
  lines.emplace_back(" It is indexed by the words of its name only.");
  return lines;
}

MemoLines readErrorNotice(std::string_view path, std::int32_t code, bool unicode) {
  MemoLines lines = documentNotice(path, unicode);
  std::string line = " could not be read: ";
  line += ioErrorText(code).view();
  line += '.';
  lines.push_back(std::move(line));
  return lines;
}

MemoMark printStretch(const ByteRoles& roles, BlockFile& file, DocumentKind kind, MemoLines& lines,
                      std::int64_t hitPosition, std::int64_t hitStart, bool unicode) {
  BlockCursor cursor;
  readNextBlock(cursor, file);
  std::int64_t c = 0;
  if (hitPosition > VIEW_CHARS_BEFORE)
    passOverToStretch(roles, cursor, file, hitPosition, c, unicode);
  lines.clear();
  StretchPrinter printer(cursor, file, unicode ? DocumentKind::kOther : kind, lines, unicode);
  printer.print(hitPosition, hitStart, c);
  return printer.mark();
}

}  // namespace quillonet
