// The quick view against a plain reading of its two passes: 1,024-byte blocks copied into
// one buffer, every byte taken one by one, every word assembled and compared, on generated
// documents whose bytes meet the skip rules, dropped bytes and block ends often.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "app/quick_view_command.h"
#include "core/byte_classes.h"
#include "query/query.h"
#include "query/quick_view.h"
#include "support/fold_upper.h"
#include "testing/recorders.h"
#include "testing/temp_dir.h"

namespace quillonet {
namespace {

using testing::TempDir;
using testing::TestProgram;
using Lines = std::vector<std::string>;

// The block size decides which results are expected: a skip that meets a block end passes over one
// byte more than elsewhere, so another size would change what the plain reading shows.
constexpr std::size_t kBlock = 1024;

// A document read in blocks of 1,024 bytes into one buffer.
class PlainReader {
 public:
  explicit PlainReader(std::string_view bytes) : m_bytes(bytes) { read(); }

  // Once the bytes are used up the size is 0 and `filled` becomes 0, which the loops below take as
  // the end. A document of 2,500 bytes comes as blocks of 1,024, 1,024, 452 and 0 bytes.
  void read() {
    const std::size_t size = std::min(kBlock, m_bytes.size() - m_offset);
    m_buffer.assign(m_bytes.substr(m_offset, size));
    m_offset += size;
    filled = static_cast<std::int64_t>(size);
    position = 0;
  }
  void refill() {
    // Reads on already when the position stands on the last byte, which is then lost. In skip()
    // the step after it moves from 0 to 1, so the first new byte goes too.
    if (position >= filled - 1) read();
  }
  // Without the cast a byte above 127 could be negative where char is signed and would not equal
  // 212.
  unsigned char at(std::int64_t i) const { return static_cast<unsigned char>(m_buffer[i]); }
  bool skip(unsigned char taken, unsigned char next, int steps) {
    // Both bytes must lie in the buffer: when the taken byte ended its block, position equals
    // filled and the pair is not recognised.
    if (position < 1 || position >= filled) return false;
    if (at(position - 1) != taken || at(position) != next) return false;
    for (int i = 0; i < steps; ++i) {
      refill();
      ++position;
    }
    return true;
  }
  bool softHyphen() { return skip('\\', '-', 2); }
  bool formatCode() { return skip(212, '_', 13); }

  // Signed, so that `filled - 1` is -1 for an empty block and refill() still reads.
  std::int64_t filled = 0;
  std::int64_t position = 0;

 private:
  std::string_view m_bytes;
  std::size_t m_offset = 0;
  std::string m_buffer;
};

bool accepted(const std::vector<std::string>& words, const std::string& word) {
  if (word.empty()) return false;
  const std::string folded(foldUpper(word).view());
  for (const std::string& q : words)
    if (matchesQueryWord(q, folded)) return true;
  // The first accepting query word settles it, so a word that two of them accept is one
  // occurrence.
  return false;
}

// The memo lines of the view of a plain text document (no word-processor rules).
Lines plainView(std::string_view bytes, const std::vector<std::string>& words,
                std::int32_t hitNumber) {
  // The hit search.
  PlainReader first(bytes);
  std::int64_t c = 0;
  std::int64_t hitPosition = -1;
  std::int32_t occurrences = 0;
  std::string word;
  auto check = [&] {
    // The count includes the separator: "abc " at the start gives 4, but "abc" ended by the
    // document gives 3.
    if (accepted(words, word) && ++occurrences == hitNumber) hitPosition = c;
  };
  while (first.filled > 0 && hitPosition < 0) {
    while (first.position < first.filled && hitPosition < 0) {
      const unsigned char b = first.at(first.position++);
      // Counts the bytes taken here but not those softHyphen() passes over. The pass-over counts
      // the same way, so that the two positions agree.
      ++c;
      if (isDroppedChar(b)) continue;
      if (first.softHyphen()) continue;
      if (isSeparatorChar(b)) {
        check();
        word.clear();
      } else if (word.size() < WORD_LENGTH_MAX) {
        // Letters beyond the limit are left out without ending the word, so a long word is
        // compared by its beginning.
        word += static_cast<char>(b);
      }
    }
    if (hitPosition < 0) first.read();
  }
  // The last word may have no separator after it.
  if (hitPosition < 0) check();
  if (hitPosition < 0) return {"  ", "  ", "       no more matches found in document"};

  // The pass-over.
  PlainReader second(bytes);
  c = 0;
  if (hitPosition > VIEW_CHARS_BEFORE) {
    const std::int64_t start = hitPosition - VIEW_CHARS_BEFORE;
    for (;;) {
      while (second.position < second.filled && c <= start) {
        const unsigned char b = second.at(second.position++);
        ++c;
        if (!isDroppedChar(b)) second.softHyphen();
      }
      // Also reads on when the count stopped one byte before the block end. An occurrence at 1,222
      // gives a start of 1,022: 1,023 bytes are taken, and byte 1,024 is lost here.
      second.refill();
      if (second.filled == 0 || c >= start) break;
    }
  }
  // The showing.
  Lines memo;
  std::string line;
  unsigned char previous = 0;
  const std::int64_t end = hitPosition + VIEW_CHARS_AFTER;
  for (;;) {
    while (second.position < second.filled && c <= end) {
      const unsigned char b = second.at(second.position++);
      ++c;
      if (second.softHyphen() || second.formatCode() || isDroppedChar(b)) continue;
      // `previous` keeps its value over skipped and dropped bytes and across blocks, so a CR LF
      // pair split by a block end still starts one line.
      const bool lineFeedAlone = b == 10 && previous != 13;
      previous = b;
      if (isBlankCode(b)) {
        line += ' ';
      } else if (b == 13 || lineFeedAlone) {
        memo.push_back(line);
        line.clear();
      } else if (isShowableChar(b)) {
        line += static_cast<char>(b);
      }
    }
    // At a block end a count equal to `end` is enough to stop, though the inner loop would take
    // one byte more.
    if (c >= end) break;
    second.read();
    if (second.filled == 0) break;
  }
  memo.push_back(line);
  return memo;
}

// Bytes drawn so that query words, their case and 8-bit variants, dropped bytes, soft
// hyphens, format codes and long stretches without a possible occurrence all occur.
std::string document(std::mt19937& rng, std::size_t size) {
  static const std::vector<std::string> pieces = {
      "qab",
      "QAB",
      "qa",
      "abq",
      "zzzzzzz",
      "\xe4q",
      "\xc4Q",
      ".",
      "\x1f",
      "\\-",
      "\\",
      "-",
      "\xd4_",
      "\xd4",
      "_",
      " ",
      "\r",
      "\n",
      "\t",
      ",",
      "q.a.b",
      "qqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqab",
      "mmmm mmmm mmmm mmmm mmmm mmmm mmmm mmmm mmmm mmmm mmmm mmmm mmmm mmmm mmmm mmmm "};
  std::string bytes;
  while (bytes.size() < size) {
    // The four extra numbers fall back to the last piece, so it comes up for 5 of the 27 values.
    const std::size_t pick = rng() % (pieces.size() + 4);
    // Most draws are the long plain stretch, which the first pass passes over quickly.
    bytes += pieces[pick < pieces.size() ? pick : pieces.size() - 1];
  }
  // May cut the last piece short, so a document can end within a pair such as a backslash and its
  // hyphen.
  bytes.resize(size);
  return bytes;
}

TEST(QuickViewDifferential, ViewShowsWhatThePlainReadingShows) {
  std::mt19937 rng(7);
  TempDir dir;
  TestProgram test;
  // These go into the program without folding, so they must be in upper case already.
  const std::vector<std::vector<std::string>> queries = {
      {"QAB"}, {"QA*"}, {"Q*"}, {"ABQ", "\xc4Q*"}, {"QQQ*", "MMMM"}, {"QAB", "QAB*"}};
  for (int round = 0; round < 150; ++round) {
    const std::size_t size = std::uniform_int_distribution<std::size_t>(0, 6000)(rng);
    const std::string bytes = document(rng, size);
    // Five names take turns, so later rounds replace a file viewed before. The expected lines come
    // from the new bytes, so a view of the old content would show up as a difference.
    const std::string path = dir.write("doc" + std::to_string(round % 5) + ".txt", bytes);
    const std::vector<std::string>& words = queries[rng() % queries.size()];
    test.program.queryWords.count = 0;
    for (const std::string& w : words)
      test.program.queryWords.words[test.program.queryWords.count++] = w;
    test.mainWindow.results = {path};
    test.mainWindow.selected = 0;
    for (std::int32_t hit : {1, 2, 3, 7, 20, 60}) {
      SCOPED_TRACE("round " + std::to_string(round) + ", hit " + std::to_string(hit));
      test.program.hitNumber = hit;
      showQuickView(test.program, test.views);
      EXPECT_EQ(test.mainWindow.memo, plainView(bytes, words, hit));
    }
  }
}

}  // namespace
}  // namespace quillonet
