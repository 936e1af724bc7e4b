#include "core/word_extraction.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/byte_classes.h"
#include "support/fold_upper.h"
#include "support/message_catalogue.h"
#include "testing/recorders.h"
#include "testing/temp_dir.h"

namespace quillonet {
namespace {

using testing::TempDir;
using testing::TestProgram;

// The words of document d, in row order, joined by blanks.
std::string rowsOf(const IndexStore& store, std::int32_t d) {
  std::string joined;
  for (std::int32_t i = 1; i <= store.entryCount(); ++i) {
    if (store.entryDocument(i) != d) continue;
    if (!joined.empty()) joined += ' ';
    joined += store.entryWord(i);
  }
  return joined;
}

void setStopWords(IndexStore& store, const std::vector<std::string>& words) {
  store.stopWordCount = 0;
  for (const std::string& w : words) store.stopWord(++store.stopWordCount).assign(w);
}

// One program, one assembler, documents whose content is written to a temporary file;
// the path given to extraction is chosen by each case and need not exist.
class WordExtractionTest : public ::testing::Test {
 protected:
  explicit WordExtractionTest(StoreCapacities capacities = {}) : m_test(capacities) {}

  // Registers the next document and extracts its words; the document's number.
  std::int32_t extract(std::string_view documentPath, std::string_view content,
                       bool skipHeader = false) {
    if (!m_assembler)
      m_assembler = std::make_unique<WordAssembler>(m_test.program, m_test.progress);
    const std::string file = m_dir.write("doc" + std::to_string(++m_files), content);
    BlockFile blocks;
    EXPECT_EQ(blocks.open(file), 0);
    store().registerDocument(documentPath);
    m_assembler->beginDocument();
    m_assembler->extractDocumentWords(documentPath, blocks, skipHeader);
    return store().documentCount();
  }

  IndexStore& store() { return m_test.store; }
  WordAssembler& assembler() {
    if (!m_assembler)
      m_assembler = std::make_unique<WordAssembler>(m_test.program, m_test.progress);
    return *m_assembler;
  }

  TestProgram m_test;
  TempDir m_dir;
  std::unique_ptr<WordAssembler> m_assembler;
  int m_files = 0;
};

// A path whose name gives no word ("x" is too short), so only the content counts.
constexpr std::string_view kPlainPath = "/d/x.txt";

struct ContentCase {
  const char* label;
  std::string content;
  std::string rows;
};

TEST_F(WordExtractionTest, ContentSplitsIntoFoldedWords) {
  const ContentCase cases[] = {
      {"dots are dropped", "U.S.A. e.g. 3.14", "USA 314"},
      {"dots join a word", "end.of.line", "ENDOFLINE"},
      {"byte 31 joins a word",
       "ab\x1f"
       "cd",
       "ABCD"},
      {"apostrophe ends a word", "don't", "DON"},
      {"40 letters keep their first 30", std::string(30, 'a') + std::string(10, 'b') + " next",
       std::string(30, 'A') + " NEXT"},
      {"sharp s is a letter, not folded",
       "Stra\xdf"
       "e",
       "STRA\xdf"
       "E"},
      {"u diaeresis (252) is a letter, not folded",
       "Gr\xfc\xdf"
       "e GR\xdc\xdf"
       "E",
       "GR\xfc\xdf"
       "E GR\xdc\xdf"
       "E"},
      {"a diaeresis (228) folds to 196", "\xe4rger", "\xc4RGER"},
      {"e acute (233) is a separator", "caf\xe9", "CAF"},
      {"e diaeresis (235) is a separator, 171 a letter",
       "co\xebxist \xab"
       "abc",
       "XIST \xab"
       "ABC"},
      {"separators of every kind", "alpha,beta;gamma\r\ndelta\ttheta(iota)",
       "ALPHA BETA GAMMA DELTA THETA IOTA"},
      {"repeats in any case give one row", "word Word WORD other word", "WORD OTHER"},
      {"digits make words", "2024 12 007", "2024 007"},
      {"only short words", "ab cd e f", "FAKE"},
      {"empty file", "", "FAKE"},
      {"UTF-16 text", std::string("h\0e\0l\0l\0o\0", 10), "FAKE"},
      {"last word without separator", "first last", "FIRST LAST"},
  };
  for (const ContentCase& c : cases) {
    SCOPED_TRACE(c.label);
    const std::int32_t d = extract(kPlainPath, c.content);
    EXPECT_EQ(rowsOf(store(), d), c.rows);
  }
}

// Every byte value, at every place of a 64-byte stretch and across block ends, between
// two words: a word byte joins them, a dropped byte vanishes, any other byte splits.
TEST_F(WordExtractionTest, EveryByteValueAtEveryOffsetIsClassedAsItsTable) {
  for (int value = 0; value < 256; ++value) {
    const auto b = static_cast<unsigned char>(value);
    std::string content;
    std::string expected;
    for (int offset = 0; offset < 70; ++offset) {
      // Word number `offset` is "k" + two letters, so that the words of one document
      // are all different and the row order shows where each one ended.
      const std::string left = std::string("k") + static_cast<char>('a' + offset % 26) +
                               static_cast<char>('a' + offset / 26);
      const std::string piece = std::string(static_cast<std::size_t>(offset), ' ') + left +
                                static_cast<char>(b) + "xyz" + std::to_string(offset) + ' ';
      content += piece;
      std::string folded = left + (isWordChar(b) ? std::string(1, static_cast<char>(b)) : "");
      for (char& c : folded) c = static_cast<char>(foldUpperByte(static_cast<unsigned char>(c)));
      const std::string right = "XYZ" + std::to_string(offset);
      std::string rows;
      if (isDroppedChar(b) || isWordChar(b)) {
        rows = folded + right;
      } else {
        rows = folded + " " + right;
      }
      expected += (expected.empty() ? "" : " ") + rows;
    }
    SCOPED_TRACE(value);
    // Placed at three starts so the pieces meet the 64-byte stretches and the block end
    // in different places.
    for (std::size_t lead : {0u, 1u, 1000u}) {
      const std::int32_t d = extract(kPlainPath, std::string(lead, ' ') + content);
      ASSERT_EQ(rowsOf(store(), d), expected) << "lead " << lead;
    }
  }
}

struct NameCase {
  const char* path;
  const char* content;
  const char* rows;
};

TEST_F(WordExtractionTest, FileNameWordsComeFirst) {
  const NameCase cases[] = {
      {"/docs/ANNUAL-REPORT.DOC", "", "ANNUAL REPORT"},
      {"/web/index.html", "", "INDEX"},
      {"/docs/NOTES.WP", "", "NOTE"},
      {"/docs/README", "", "FAKE"},
      // Fewer than five characters after the separator: the characters come from
      // further left.
      {"/home/docs/AB", "", "DOC"},
      {"/d/my.notes.txt", "", "MYNOTES"},
      {"/d/zeta.txt", "alpha zeta", "ZETA ALPHA"},
      {"/d/report.txt", "Report", "REPORT"},
      {"noslash-name.txt", "body", "BODY"},
      // A separator in the first position does not count: a document directly in the
      // root gives no name words.
      {"/abcdef.txt", "body", "BODY"},
      {"/a/b/c.txt", "", "FAKE"},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.path);
    const std::int32_t d = extract(c.path, c.content);
    EXPECT_EQ(rowsOf(store(), d), c.rows);
  }
}

TEST_F(WordExtractionTest, WordAcrossBlockBoundaryIsOneWord) {
  // "boundary" takes bytes 1020..1027: it straddles the first and second blocks.
  const std::int32_t d1 = extract(kPlainPath, std::string(1020, ' ') + "boundary");
  EXPECT_EQ(rowsOf(store(), d1), "BOUNDARY");
  // The same across the end of one large read of the file.
  const std::int32_t d2 = extract(kPlainPath, std::string(256 * 1024 - 3, ' ') + "chunkword end");
  EXPECT_EQ(rowsOf(store(), d2), "CHUNKWORD END");
}

TEST_F(WordExtractionTest, WpdHeaderOfExactly4242BytesIsPassedOver) {
  // "abcdef" straddles byte 4242: only its part after the header is read.
  const std::string content = std::string(4236, ' ') + "header" + "abcdef tail";
  EXPECT_EQ(rowsOf(store(), extract("/d/report.wpd", content, /*skipHeader=*/true)),
            "REPORT ABCDEF TAIL");
  EXPECT_EQ(rowsOf(store(), extract("/d/report.wpd", content, /*skipHeader=*/false)),
            "REPORT HEADERABCDEF TAIL");
  // A shorter file gives only its name words, or the placeholder.
  EXPECT_EQ(rowsOf(store(), extract("/d/report.wpd", "some words", true)), "REPORT");
  EXPECT_EQ(rowsOf(store(), extract("/d/x.wpd", "some words", true)), "FAKE");
}

TEST_F(WordExtractionTest, StopWordsAreTestedBeforeRepeats) {
  setStopWords(store(), {"THE", "AND", "", "TWO WORDS", "REPORT"});
  assembler().reloadStopWords();
  EXPECT_EQ(rowsOf(store(), extract(kPlainPath, "the cat and the dog")), "CAT DOG");
  // A stop word never counts as a word of the document, so a document of stop words
  // gets the placeholder.
  EXPECT_EQ(rowsOf(store(), extract(kPlainPath, "The AND the")), "FAKE");
  // Stop words apply to name words too; a stop word with a blank matches nothing.
  EXPECT_EQ(rowsOf(store(), extract("/d/report.txt", "two words")), "TWO WORDS");
}

TEST_F(WordExtractionTest, PlaceholderThatIsAStopWordGivesNoRow) {
  setStopWords(store(), {"FAKE"});
  assembler().reloadStopWords();
  const std::int32_t d = extract(kPlainPath, "ab");
  EXPECT_EQ(rowsOf(store(), d), "");
  EXPECT_EQ(store().entryCount(), 0);
}

TEST_F(WordExtractionTest, RepeatsAreRecordedAgainOnceTwentyThousandWordsAreKept) {
  auto word = [](int i) {
    std::string w = "w00000";
    for (int k = 5; k >= 1; --k, i /= 10) w[k] = static_cast<char>('0' + i % 10);
    return w;
  };
  setStopWords(store(), {"THE", "AND"});
  assembler().reloadStopWords();
  std::string content = "the ";
  for (int i = 0; i < DOCUMENT_WORD_CAPACITY - 1; ++i) content += word(i) + ' ';
  // The 19,999 words are kept: this repeat is suppressed.
  content += word(0) + ' ';
  // "wnew" is the 20,000th; from now on every word is recorded, repeats too, but stop
  // words, met before or only now, still are not.
  content += "wnew the wnew and " + word(5) + " and";
  const std::int32_t d = extract(kPlainPath, content);
  EXPECT_EQ(store().entryCount(), DOCUMENT_WORD_CAPACITY - 1 + 3);
  EXPECT_EQ(assembler().documentWordCount(), DOCUMENT_WORD_CAPACITY);
  const std::int32_t last = store().entryCount();
  EXPECT_EQ(store().entryWord(last - 2), "WNEW");
  EXPECT_EQ(store().entryWord(last - 1), "WNEW");
  EXPECT_EQ(store().entryWord(last), "W00005");
  EXPECT_EQ(store().entryDocument(last), d);
  // The next document starts with an empty list again.
  EXPECT_EQ(rowsOf(store(), extract(kPlainPath, "wnew wnew")), "WNEW");
}

TEST_F(WordExtractionTest, FeedByteAndRecordWordFollowTheAssemblerRules) {
  WordAssembler& a = assembler();
  store().registerDocument("/d/x");
  for (unsigned char b : std::string("Ab.c")) a.feedByte(b);
  EXPECT_EQ(a.currentWord(), "Abc");
  a.feedByte(' ');
  EXPECT_EQ(a.currentWord(), "");
  // recordWord leaves the word in place; a second call finds it already recorded.
  a.setCurrentWord("again");
  a.recordWord();
  a.recordWord();
  EXPECT_EQ(a.currentWord(), "again");
  EXPECT_EQ(store().entryCount(), 2);
  EXPECT_EQ(a.documentWordCount(), 2);
  a.beginDocument();
  EXPECT_EQ(a.documentWordCount(), 0);
}

class SmallEntryTableTest : public WordExtractionTest {
 protected:
  SmallEntryTableTest() : WordExtractionTest(StoreCapacities{3, 10, 10}) {}
  // The words that found no room; the notice itself is shown for the first of them.
  std::int64_t notices() const {
    const std::int64_t refused = m_test.program.buildReport.wordsRefused();
    EXPECT_EQ(m_test.dialog.shown.size(), refused > 0 ? 1u : 0u);
    for (const Message& m : m_test.dialog.shown) {
      EXPECT_EQ(m.caption, messages::entryTableFull().caption);
      EXPECT_EQ(m.line1, messages::entryTableFull().line1);
    }
    return refused;
  }
};

TEST_F(SmallEntryTableTest, EveryWordThatFindsNoRoomIsCountedAndTheNoticeShownOnce) {
  // The first block fills the table; its last two words find no room, and the
  // content ends after that block: "zeta" and "eta" of the second block are never read.
  std::string content = "alpha beta gamma delta epsilon";
  content += std::string(1024 - content.size(), ' ') + "zeta eta";
  assembler().beginScan();
  const std::int32_t d1 = extract(kPlainPath, content);
  EXPECT_EQ(rowsOf(store(), d1), "ALPHA BETA GAMMA");
  EXPECT_EQ(notices(), 2);
  EXPECT_TRUE(assembler().scanStopped());

  // A later scan registers documents without rows; each word reaching the table finds
  // no room, name words and the placeholder included.
  assembler().beginScan();
  EXPECT_FALSE(assembler().scanStopped());
  const std::int32_t d2 = extract("/d/named.txt", "omega omega");
  EXPECT_EQ(rowsOf(store(), d2), "");
  EXPECT_EQ(notices(), 4);  // NAMED, OMEGA once: the repeat was already counted
  extract(kPlainPath, "ab");
  EXPECT_EQ(notices(), 5);  // FAKE
  EXPECT_EQ(store().entryCount(), 3);
}

TEST_F(SmallEntryTableTest, WordInProgressWhenTheContentStopsIsStillTried) {
  // "delta" stops the content inside the first block, which ends inside "omega": "ome"
  // is the word in progress at the end and is tried too. The second block is not read.
  std::string content = "alpha beta gamma delta ";
  content += std::string(1024 - content.size() - 3, ' ') + "omega psi chi";
  extract(kPlainPath, content);
  EXPECT_EQ(notices(), 2);
  EXPECT_EQ(store().entryCount(), 3);
}

}  // namespace
}  // namespace quillonet
