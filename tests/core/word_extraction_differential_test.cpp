// Word extraction against a plain implementation of the same rules: byte by byte, the
// stop words and the words of the document searched linearly, blocks of 1,024 bytes.
// The fast assembler (vector classification, hash sets) must give the same rows in the
// same order, the same notices and the same end of the content on generated documents.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/block_file.h"
#include "core/byte_classes.h"
#include "core/word_extraction.h"
#include "support/fold_upper.h"
#include "testing/recorders.h"
#include "testing/temp_dir.h"

namespace quillonet {
namespace {

using testing::TempDir;
using testing::TestProgram;

// One row of the entry table; the position in a list stands for the entry number, so comparing
// lists also compares order.
struct Row {
  std::string word;
  std::int32_t document;
  bool operator==(const Row&) const = default;
};

// The rules as written, one byte at a time, nothing remembered but plain lists.
class PlainExtraction {
 public:
  // Stop words must come already folded to upper case, because recordWord folds only the
  // document's word before comparing.
  PlainExtraction(std::vector<std::string> stopWords, std::size_t entryCapacity)
      : m_stopWords(std::move(stopWords)), m_capacity(entryCapacity) {}

  void beginScan() {
    m_scanStopped = false;
    m_documentWords.clear();
  }

  // Takes the words of the file name first, then those of the content, and falls back on the
  // placeholder if neither gave one. The document number goes up even if no row follows.
  void document(std::string_view path, std::string_view content, bool skipHeader) {
    ++m_documentCount;
    m_documentWords.clear();
    const std::size_t n = std::min<std::size_t>(path.size(), 250);
    // Keeps the unsigned n - 5 from wrapping and makes the search start at position 1 or later.
    if (n >= 6) {
      // Positions count from 1. The search runs leftwards from n - 5, so at least five bytes
      // follow the slash it finds. For "/d/x.txt", n is 8, the slash is found at 3, and the loop
      // below feeds only position 4, the "x", leaving off the last four bytes.
      for (std::size_t p = n - 5; p >= 1; --p) {
        if (path[p - 1] != '/') continue;
        // A slash in the first position yields no name words, yet still ends the search.
        if (p >= 2) {
          m_word.clear();
          for (std::size_t q = p + 1; q <= n - 4; ++q)
            feedByte(static_cast<unsigned char>(path[q - 1]));
          recordWord();
        }
        break;
      }
    }
    // Without this the last word of the name would run into the first word of the content.
    m_word.clear();
    // A name word refused by a full table does not keep the content from being read.
    m_scanStopped = false;
    std::size_t at = skipHeader ? std::min<std::size_t>(content.size(), 4242) : 0;
    // The stop is looked at only between blocks, so the words left in the current block are still
    // tried and each refusal counted.
    while (!m_scanStopped && at < content.size()) {
      const std::size_t end = std::min(content.size(), at + READ_BLOCK_SIZE);
      for (; at < end; ++at) feedByte(static_cast<unsigned char>(content[at]));
    }
    // The content may end without a separator, or stop in the middle of a word at a block's end;
    // what has been gathered is tried either way.
    recordWord();
    // Words refused for lack of room are in this list too, so the placeholder appears only when
    // every word was too short or a stop word.
    if (m_documentWords.empty()) {
      m_word = "FAKE";
      recordWord();
    }
  }

  std::vector<Row> rows;
  // Counts refused words, not dialogs shown.
  int notices = 0;
  bool scanStopped() const { return m_scanStopped; }

 private:
  void feedByte(unsigned char b) {
    // A dropped byte neither ends the word nor joins it: "U.S.A." becomes "USA".
    if (isDroppedChar(b)) return;
    if (isSeparatorChar(b)) {
      recordWord();
      // recordWord leaves the word in place, so it is cleared here.
      m_word.clear();
    } else if (m_word.size() < 30) {
      // Bytes past the thirtieth are swallowed until the next separator; they do not begin a new
      // word.
      m_word += static_cast<char>(b);
    }
  }

  void recordWord() {
    if (m_word.size() < 3) return;
    const std::string word(foldUpper(m_word).view());
    // Stop words are tested before repeats, so they never enter the document's list or use up its
    // 20,000 places.
    for (const std::string& stop : m_stopWords)
      if (stop == word) return;
    // Once the list is full it is no longer searched, so even words already in it are recorded
    // again.
    if (m_documentWords.size() < 20000) {
      for (const std::string& known : m_documentWords)
        if (known == word) return;
      // The word is noted before the room check, so a refused word that repeats is counted once
      // while the list has places.
      m_documentWords.push_back(word);
    }
    if (rows.size() >= m_capacity) {
      m_scanStopped = true;
      ++notices;
      return;
    }
    rows.push_back({word, m_documentCount});
  }

  std::vector<std::string> m_stopWords;
  std::size_t m_capacity;
  std::vector<std::string> m_documentWords;
  std::string m_word;
  std::int32_t m_documentCount = 0;
  bool m_scanStopped = false;
};

// Bytes with words in mind: mostly letters, some digits, the 8-bit letters, the
// dropped '.' and 31, separators of every kind, and now and then a backslash.
std::string wordishBytes(std::mt19937& rng, std::size_t size,
                         const std::vector<std::string>& some) {
  static const std::string kPieces[] = {"a",    "e",    "t",    "S",    "q",    "Z",    "7",
                                        "0",    "\xe4", "\xc4", "\xfc", "\xdc", "\xdf", "\xab",
                                        "\xe9", "\xeb", ".",    "\x1f", " ",    "\n",   "\r\n",
                                        ",",    "\t",   "\\",   "-",    "\x80"};
  std::uniform_int_distribution<int> piece(0, static_cast<int>(std::size(kPieces)) - 1);
  // With words supplied, four draws in ten add one of them, one adds a long run and five add loose
  // pieces.
  std::uniform_int_distribution<int> kind(0, 9);
  std::string text;
  while (text.size() < size) {
    const int k = kind(rng);
    if (k < 4 && !some.empty()) {
      text += some[std::uniform_int_distribution<std::size_t>(0, some.size() - 1)(rng)];
      text += ' ';
    } else if (k < 5) {
      // A long run: words beyond 30 bytes and words across a chunk of 64.
      text += std::string(std::uniform_int_distribution<int>(25, 80)(rng), 'w');
    } else {
      for (int i = std::uniform_int_distribution<int>(1, 12)(rng); i > 0; --i)
        text += kPieces[piece(rng)];
    }
  }
  // The last addition may overshoot; cutting gives the exact size, possibly in mid-word, which
  // exercises the end of the content.
  text.resize(size);
  return text;
}

class ExtractionDifferential : public ::testing::Test {
 protected:
  // Runs the same documents through both and compares rows, notices and the stop.
  void compare(const std::vector<std::string>& stopWords, const std::vector<std::string>& contents,
               std::int32_t entryCapacity) {
    TestProgram test(StoreCapacities{entryCapacity, 1000, 5000});
    for (const std::string& stop : stopWords)
      test.store.stopWord(++test.store.stopWordCount).assign(stop);
    WordAssembler fast(test.program, test.progress);
    PlainExtraction plain(stopWords, static_cast<std::size_t>(entryCapacity));
    fast.beginScan();
    plain.beginScan();
    BlockFile file;
    // The loop may watch the plain side alone, because the last check in its body proves that both
    // agree on the stop.
    for (std::size_t d = 0; d < contents.size() && !plain.scanStopped(); ++d) {
      SCOPED_TRACE("document " + std::to_string(d + 1));
      const std::string path =
          m_dir.write("dir/name-" + std::to_string(d) + "-w\xf6rd.txt", contents[d]);
      // In the first test this picks, among others, the 64-byte document, which ends before the
      // header does, and the one of 4,300 bytes, which keeps 58.
      const bool header = d % 7 == 3;
      ASSERT_EQ(file.open(path), 0);
      // Registering comes before extraction, so that the store's document number keeps step with
      // the count in PlainExtraction.
      test.store.registerDocument(path);
      fast.beginDocument();
      fast.extractDocumentWords(path, file, header);
      file.close();
      plain.document(path, contents[d], header);
      ASSERT_EQ(fast.scanStopped(), plain.scanStopped());
    }
    std::vector<Row> fastRows;
    for (std::int32_t i = 1; i <= test.store.entryCount(); ++i)
      fastRows.push_back({std::string(test.store.entryWord(i)), test.store.entryDocument(i)});
    // Checked first, so that the loop below cannot index past the end of the plain rows.
    ASSERT_EQ(fastRows.size(), plain.rows.size());
    for (std::size_t i = 0; i < fastRows.size(); ++i)
      ASSERT_EQ(fastRows[i], plain.rows[i]) << "row " << i + 1;
    EXPECT_EQ(test.program.buildReport.wordsRefused(), plain.notices);
    // The dialog appears once at most, however many words were refused.
    EXPECT_EQ(test.dialog.shown.size(), plain.notices > 0 ? 1u : 0u);
  }

  TempDir m_dir;
};

TEST_F(ExtractionDifferential, GeneratedDocumentsGiveTheSameRows) {
  std::mt19937 rng(20250107);
  // Some literals are split after "\xdf" because a following "e" would be read as another hex
  // digit.
  const std::vector<std::string> vocabulary = {"alpha",
                                               "Beta",
                                               "GAMMA",
                                               "d\xe4mmer",
                                               "stra\xdf"
                                               "e",
                                               "gr\xfc\xdf"
                                               "e",
                                               "GR\xdc\xdf"
                                               "E",
                                               "x.y.z",
                                               "3.14",
                                               "the",
                                               "and",
                                               "e.g.",
                                               "U.S.A.",
                                               "fake"};
  // GAMMA and FAKE also occur in the vocabulary, so they are really filtered out. The empty entry
  // and the one with a blank can match no word.
  const std::vector<std::string> stopWords = {"THE", "AND", "GAMMA", "", "WITH BLANK", "FAKE"};
  std::vector<std::string> contents;
  // Sizes around the block of 1,024 and the chunks of 64, small and large files.
  for (std::size_t size :
       {0u, 1u, 63u, 64u, 65u, 1023u, 1024u, 1025u, 2047u, 4242u, 4300u, 20000u, 70000u})
    contents.push_back(wordishBytes(rng, size, vocabulary));
  for (int i = 0; i < 20; ++i)
    contents.push_back(
        wordishBytes(rng, std::uniform_int_distribution<std::size_t>(0, 9000)(rng), vocabulary));
  compare(stopWords, contents, ENTRY_CAPACITY);
}

TEST_F(ExtractionDifferential, FullTableStopsBothAtTheSameWord) {
  std::mt19937 rng(7);
  std::vector<std::string> contents;
  // 3,000 bytes span three blocks, the last one partial, so the stop can fall in different blocks.
  for (int i = 0; i < 6; ++i) contents.push_back(wordishBytes(rng, 3000, {"alpha", "beta"}));
  // With room for one row, NAME from the first file name takes it, and later words are refused.
  for (std::int32_t capacity : {1, 57, 300}) {
    SCOPED_TRACE(capacity);
    compare({"AND"}, contents, capacity);
  }
}

TEST_F(ExtractionDifferential, MoreThanTwentyThousandDistinctWords) {
  // 20,500 distinct words of varied length, then repeats, which are recorded again.
  std::string text;
  std::vector<std::string> words;
  for (int i = 0; i < 20500; ++i) {
    std::string w = "w";
    // Writes i in base 26, lowest digit first: 28 gives "c" then "b", and with 28 % 9 = 1 the word
    // becomes "wcbk".
    for (int v = i; v > 0; v /= 26) w += static_cast<char>('a' + v % 26);
    w += std::string(static_cast<std::size_t>(i % 9), 'k');
    words.push_back(w);
    text += w + ' ';
  }
  std::mt19937 rng(3);
  for (int i = 0; i < 3000; ++i)
    text += words[std::uniform_int_distribution<std::size_t>(0, words.size() - 1)(rng)] + '\n';
  // The second document shows that the full list of the first is emptied before the next begins.
  compare({"WB", "WKKK"}, {text, "after it, a short document: wb wc wc"}, ENTRY_CAPACITY);
}

}  // namespace
}  // namespace quillonet
