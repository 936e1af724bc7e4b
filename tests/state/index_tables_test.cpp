// The rows of an index: a dictionary that holds each word once, and documents that keep
// where their rows begin, including documents without rows.
#include "state/index_tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace quillonet {
namespace {

TEST(WordDictionary, HoldsEachWordOnceAndFindsItAfterEveryGrowth) {
  WordDictionary dictionary;
  EXPECT_EQ(dictionary.find("ANY"), WordDictionary::kNone);
  for (int i = 0; i < 50'000; ++i) {
    const std::string word = "W" + std::to_string(i * 7919);
    ASSERT_EQ(dictionary.intern(word), static_cast<std::uint32_t>(i));
    ASSERT_EQ(dictionary.intern(word), static_cast<std::uint32_t>(i)) << "held once";
  }
  EXPECT_EQ(dictionary.size(), 50'000u);
  for (int i = 0; i < 50'000; i += 997) {
    const std::string word = "W" + std::to_string(i * 7919);
    EXPECT_EQ(dictionary.find(word), static_cast<std::uint32_t>(i));
    EXPECT_EQ(dictionary.word(static_cast<std::uint32_t>(i)), word);
  }
  EXPECT_EQ(dictionary.find("W1"), WordDictionary::kNone);
  EXPECT_EQ(dictionary.find(""), WordDictionary::kNone);
  EXPECT_EQ(dictionary.word(dictionary.intern("")), "");
}

TEST(IndexTables, DocumentsWithoutRowsKeepTheirPlace) {
  // A file's rows: documents 1 and 4 have none, 2 and 3 share a word.
  IndexTables tables;
  ASSERT_TRUE(tables.appendLoadedEntry("ALPHA", 2));
  ASSERT_TRUE(tables.appendLoadedEntry("BETA", 2));
  ASSERT_TRUE(tables.appendLoadedEntry("ALPHA", 3));
  ASSERT_TRUE(tables.finishLoadedRows(4));
  for (const char* path : {"/one", "/two", "/three", "/four"})
    ASSERT_TRUE(tables.appendLoadedPath(path));
  EXPECT_EQ(tables.entryCount(), 3);
  EXPECT_EQ(tables.documentCount(), 4);
  EXPECT_EQ(tables.dictionary().size(), 2u);
  const std::pair<std::int32_t, std::int32_t> rows[] = {{0, 0}, {0, 2}, {2, 3}, {3, 3}};
  for (std::int32_t d = 1; d <= 4; ++d) EXPECT_EQ(tables.documentRows(d), rows[d - 1]) << d;
  EXPECT_EQ(tables.entryDocument(1), 2);
  EXPECT_EQ(tables.entryDocument(2), 2);
  EXPECT_EQ(tables.entryDocument(3), 3);
  EXPECT_EQ(tables.entryWord(3), "ALPHA");
  EXPECT_EQ(tables.documentPath(1), "/one");
  EXPECT_EQ(tables.documentPath(4), "/four");

  // A build: the same rows in the same shape.
  IndexTables built;
  ASSERT_TRUE(built.registerDocument("/one"));
  ASSERT_TRUE(built.registerDocument("/two"));
  ASSERT_TRUE(built.appendEntry("ALPHA"));
  ASSERT_TRUE(built.appendEntry("BETA"));
  ASSERT_TRUE(built.registerDocument("/three"));
  ASSERT_TRUE(built.appendEntry("ALPHA"));
  ASSERT_TRUE(built.registerDocument("/four"));
  for (std::int32_t d = 1; d <= 4; ++d) {
    EXPECT_EQ(built.documentRows(d), tables.documentRows(d)) << d;
    EXPECT_EQ(built.documentPath(d), tables.documentPath(d)) << d;
  }
  for (std::int32_t i = 1; i <= 3; ++i) EXPECT_EQ(built.entryDocument(i), tables.entryDocument(i));
}

// The search aids of tables large enough that several threads make them, each for the
// words of a range: for every word its documents, ascending, once per row; every word
// in the order of its characters.
TEST(IndexTables, SearchAidsOfManyRowsListEachWordsDocumentsInOrder) {
  constexpr std::int32_t kRows = 2'600'000;
  constexpr std::uint32_t kWords = 70'001;
  IndexTables tables;
  std::vector<std::string> words;
  for (std::uint32_t w = 0; w < kWords; ++w)
    words.push_back(std::string(1 + w % 3, static_cast<char>('A' + w % 26)) + std::to_string(w));
  std::int32_t document = 1;
  std::uint64_t state = 12345;
  for (std::int32_t row = 0; row < kRows; ++row) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    // Now and then a document, some without rows.
    if (state >> 60 == 0) document += 1 + static_cast<std::int32_t>((state >> 40) & 1);
    ASSERT_TRUE(tables.appendLoadedEntry(words[(state >> 33) % kWords], document));
  }
  ASSERT_TRUE(tables.finishLoadedRows(document));
  ASSERT_TRUE(tables.prepareSearch());
  ASSERT_TRUE(tables.searchPrepared());

  const WordDictionary& dictionary = tables.dictionary();
  std::vector<std::vector<std::uint32_t>> expected(dictionary.size());
  for (std::int32_t i = 1; i <= kRows; ++i)
    expected[tables.entryWordNumber(i)].push_back(
        static_cast<std::uint32_t>(tables.entryDocument(i)));
  for (std::uint32_t w = 0; w < dictionary.size(); ++w) {
    const auto [first, end] = tables.documentsOf(w);
    ASSERT_EQ(std::vector<std::uint32_t>(first, end), expected[w]) << dictionary.word(w);
  }
  const auto [first, end] = tables.wordsBeginningWith("");
  ASSERT_EQ(static_cast<std::size_t>(end - first), dictionary.size());
  for (const std::uint32_t* w = first + 1; w < end; ++w)
    ASSERT_LT(dictionary.word(w[-1]), dictionary.word(*w));
  const auto [aFirst, aEnd] = tables.wordsBeginningWith("AA");
  for (const std::uint32_t* w = aFirst; w < aEnd; ++w)
    EXPECT_EQ(dictionary.word(*w).substr(0, 2), "AA");
  EXPECT_EQ(aEnd - aFirst, std::count_if(words.begin(), words.end(), [](const std::string& word) {
              return word.rfind("AA", 0) == 0;
            }));
}

// The search aids as one text: each word's documents, then the words in order.
std::string aidsOf(const IndexTables& tables) {
  std::string s;
  const auto [first, end] = tables.wordsBeginningWith("");
  for (const std::uint32_t* w = first; w != end; ++w)
    s += std::string(tables.dictionary().word(*w)) + " ";
  return s + std::to_string(tables.searchPrepared());
}

TEST(IndexTables, TheSearchAidsAreMadeAgainAlikeAndLetTheWindowsPaintMeanwhile) {
  // Rows enough for the loops to tell `alive` within them, not only between steps.
  IndexTables tables;
  constexpr int kDocuments = 3000;
  for (int d = 1; d <= kDocuments; ++d)
    for (int w = 0; w < 400; ++w)
      ASSERT_TRUE(tables.appendLoadedEntry("W" + std::to_string((d * 31 + w) % 5000), d));
  ASSERT_TRUE(tables.finishLoadedRows(kDocuments));
  ASSERT_TRUE(tables.prepareSearch());
  const std::string once = aidsOf(tables);
  const auto [first, end] = tables.documentsOf(tables.dictionary().find("W7"));
  const std::vector<std::uint32_t> documentsOfW7(first, end);
  ASSERT_FALSE(documentsOfW7.empty());

  // Made again over the aids already there (a second save of a built index), they are
  // the same, not counted on top of the first.
  int calls = 0;
  ASSERT_TRUE(tables.prepareSearch([&calls] { ++calls; }));
  EXPECT_EQ(aidsOf(tables), once);
  const auto [again, againEnd] = tables.documentsOf(tables.dictionary().find("W7"));
  EXPECT_EQ(std::vector<std::uint32_t>(again, againEnd), documentsOfW7);
  // 1.2 million rows: once within the count and the placing, once after each step.
  EXPECT_GE(calls, 5);
}

}  // namespace
}  // namespace quillonet
