// The search of a binary index file read in place finds what the search of the store it
// loads into finds, and meets damage only in what it reads.
#include "query/mapped_index_search.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "persistence/binary_index_fixture.h"
#include "query/query.h"
#include "search_aids/make_search_aids.h"

namespace quillonet {
namespace {

using testing::TempDir;
using testing::TestProgram;

std::vector<std::int32_t> numbers(const std::vector<FoundDocument>& found) {
  std::vector<std::int32_t> result;
  for (const FoundDocument& document : found) result.push_back(document.number);
  return result;
}

std::string randomWord(std::mt19937& rng) {
  std::string word;
  for (int n = 3 + static_cast<int>(rng() % 3); n > 0; --n)
    word += static_cast<char>("ABCDE\xC4"[rng() % 6]);
  return word;
}

// Random indexes of some hundred words over forty documents (some without words), and
// queries of whole words, prefixes, two words, lone '*'s and words no document holds.
TEST(SearchMappedIndex, FindsWhatTheSearchOfTheLoadedStoreFinds) {
  constexpr unsigned kIndexes = 6;
  for (unsigned draw = 1; draw <= kIndexes; ++draw) {
    SCOPED_TRACE("draw " + std::to_string(draw));
    std::mt19937 rng(draw);
    TestProgram t(StoreCapacities::large(), testing::kLarge);
    for (int d = 1; d <= 40; ++d) {
      t.store.registerDocument("/docs/" + std::to_string(d));
      if (d % 7 == 0) continue;
      for (int w = static_cast<int>(rng() % 30); w > 0; --w) t.store.appendEntry(randomWord(rng));
    }
    TempDir dir;
    const std::string path = dir.file("index.qlx");
    ASSERT_TRUE(saveIndexFile(t.program, t.views, path));
    MappedIndex index;
    ASSERT_EQ(index.open(path), MappedIndex::Opened::Done);

    std::vector<std::string> queries = {"*", "* *", "ZZZZ", std::string(31, 'A'), "A* *", "\xC4*"};
    for (int q = 0; q < 60; ++q) {
      std::string word = randomWord(rng);
      if (q % 3 == 1) word = word.substr(0, 1 + q % 3) + "*";
      if (q % 4 == 2) word += " " + randomWord(rng).substr(0, 2) + "*";
      if (q % 5 == 3) word += " " + randomWord(rng);
      queries.push_back(word);
    }
    int found = 0;
    for (const std::string& query : queries) {
      SCOPED_TRACE(query);
      const ParsedQuery parsed = parseQueryText(query);
      std::vector<FoundDocument> mapped;
      ASSERT_TRUE(searchMappedIndex(index, parsed.words, mapped)) << index.problem();
      EXPECT_EQ(numbers(mapped), numbers(searchIndex(t.store, parsed.words)));
      found += mapped.empty() ? 0 : 1;
    }
    EXPECT_GT(found, 20) << "the queries must find documents to compare";
  }
}

// A search decodes the postings of the words it looks up, and only those: their damage
// fails it, the damage of another word's does not reach it.
TEST(SearchMappedIndex, MeetsDamageOnlyInThePostingsItReads) {
  using namespace binary_index;
  std::string bytes = testing::binaryFileOf(testing::threeDocuments());
  // AAA's postings, the first bytes of the section, out of order.
  bytes[testing::sectionAt(bytes, kPostings) + 1] = 0;
  testing::reseal(bytes);
  TempDir dir;
  const std::string path = dir.write("damaged.qlx", bytes);
  MappedIndex index;
  ASSERT_EQ(index.open(path), MappedIndex::Opened::Done);
  const struct {
    const char* query;
    bool sound;
    std::vector<std::int32_t> found;
  } rows[] = {
      {"zzz", true, {3}}, {"aab", true, {1}},     {"aaa", false, {}},
      {"aa*", false, {}}, {"zzz aaa", false, {}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.query);
    std::vector<FoundDocument> found;
    EXPECT_EQ(searchMappedIndex(index, parseQueryText(row.query).words, found), row.sound);
    EXPECT_EQ(numbers(found), row.found);
    if (!row.sound) {
      EXPECT_EQ(index.problem(), "the postings of the word 'AAA' are out of order");
    }
  }
}

}  // namespace
}  // namespace quillonet
