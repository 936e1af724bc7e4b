// The search aids of complete rows: each word's documents in order, the words sorted,
// made again alike over the aids already there.
#include "search_aids/make_search_aids.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "state/index_tables.h"

namespace quillonet {
namespace {

// The search aids of tables large enough that several threads make them, each for the
// words of a range: for every word its documents, ascending, once per row; every word
// in the order of its characters.
TEST(SearchAids, SearchAidsOfManyRowsListEachWordsDocumentsInOrder) {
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
  ASSERT_TRUE(prepareSearch(tables));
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

// Words enough for their sort to be shared out among threads (in stretches of different
// sizes, three where there are the cores), and rows enough for several runs of
// documents: every word once, in order, and each word's documents in order.
TEST(SearchAids, ManyWordsAreSortedWholeAndEachKeepsItsDocuments) {
  const struct {
    std::uint32_t words;
    int commonWords;
  } kCases[] = {{200'003, 100}};
  for (const auto& c : kCases) {
    IndexTables tables;
    std::uint64_t state = c.words;
    std::int32_t document = 0;
    for (std::uint32_t w = 0; w < c.words; ++w) {
      // Ten words of their own in each document, then the common ones.
      if (w % 10 == 0) ++document;
      state = state * 6364136223846793005ull + 1442695040888963407ull;
      // Words whose first eight characters are often the same, in no order, beginning
      // with one of 676 pairs of letters, so that the sort is shared out.
      const std::string lead = {static_cast<char>('A' + (state >> 40) % 26),
                                static_cast<char>('A' + (state >> 50) % 26)};
      const std::string word =
          lead + "PREFIX" + std::to_string((state >> 33) % 50) + "_" + std::to_string(w);
      ASSERT_TRUE(tables.appendLoadedEntry(word, document));
      if (w % 10 == 9 || w + 1 == c.words) {
        for (int r = 0; r < c.commonWords; ++r)
          ASSERT_TRUE(tables.appendLoadedEntry("COMMON" + std::to_string(r), document));
      }
    }
    ASSERT_TRUE(tables.finishLoadedRows(document));
    ASSERT_TRUE(prepareSearch(tables));

    const WordDictionary& dictionary = tables.dictionary();
    const auto [first, end] = tables.wordsBeginningWith("");
    ASSERT_EQ(static_cast<std::size_t>(end - first), dictionary.size());
    for (const std::uint32_t* w = first + 1; w < end; ++w)
      ASSERT_LT(dictionary.word(w[-1]), dictionary.word(*w));
    std::vector<std::vector<std::uint32_t>> expected(dictionary.size());
    for (std::int32_t i = 1; i <= tables.entryCount(); ++i)
      expected[tables.entryWordNumber(i)].push_back(
          static_cast<std::uint32_t>(tables.entryDocument(i)));
    for (std::uint32_t w = 0; w < dictionary.size(); ++w) {
      const auto [from, to] = tables.documentsOf(w);
      ASSERT_EQ(std::vector<std::uint32_t>(from, to), expected[w]) << dictionary.word(w);
    }
  }
}

// The search aids as one text: each word's documents, then the words in order.
std::string aidsOf(const IndexTables& tables) {
  std::string s;
  const auto [first, end] = tables.wordsBeginningWith("");
  for (const std::uint32_t* w = first; w != end; ++w)
    s += std::string(tables.dictionary().word(*w)) + " ";
  return s + std::to_string(tables.searchPrepared());
}

TEST(SearchAids, TheSearchAidsAreMadeAgainAlikeAndLetTheWindowsPaintMeanwhile) {
  // Rows enough for the loops to tell `alive` within them, not only between steps.
  IndexTables tables;
  constexpr int kDocuments = 3000;
  for (int d = 1; d <= kDocuments; ++d)
    for (int w = 0; w < 400; ++w)
      ASSERT_TRUE(tables.appendLoadedEntry("W" + std::to_string((d * 31 + w) % 5000), d));
  ASSERT_TRUE(tables.finishLoadedRows(kDocuments));
  ASSERT_TRUE(prepareSearch(tables));
  const std::string once = aidsOf(tables);
  const auto [first, end] = tables.documentsOf(tables.dictionary().find("W7"));
  const std::vector<std::uint32_t> documentsOfW7(first, end);
  ASSERT_FALSE(documentsOfW7.empty());

  // Made again over the aids already there (a second save of a built index), they are
  // the same, not counted on top of the first.
  int calls = 0;
  ASSERT_TRUE(prepareSearch(tables, [&calls] { ++calls; }));
  EXPECT_EQ(aidsOf(tables), once);
  const auto [again, againEnd] = tables.documentsOf(tables.dictionary().find("W7"));
  EXPECT_EQ(std::vector<std::uint32_t>(again, againEnd), documentsOfW7);
  // 1.2 million rows: once within the count and the placing, once after each step.
  EXPECT_GE(calls, 5);
}

}  // namespace
}  // namespace quillonet
