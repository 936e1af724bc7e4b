/*
 * Turns query texts into words with parseQueryText, hands them to searchIndex and compares the
 * numbers of the found documents, order included, with lists worked out by hand. The queries run
 * twice over a five-document store, the second time after prepareSearch, against the same lists.
 * The parser is also checked alone for its word count and its two flags. No window or dialog takes
 * part.
 */
#include "query/index_search.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "query/query.h"
#include "search_aids/make_search_aids.h"
#include "state/index_store.h"

namespace quillonet {
namespace {

constexpr StoreCapacities kSmallStore{1000, 100, 10};

// Documents 1 to 5; the third has no entries.
void fill(IndexStore& store) {
  const std::vector<std::vector<std::string>> documents = {
      {"ABC", "DEF"}, {"ABCD"}, {}, {"XYZ", "DEF", "ABC"}, {"DEF"}};
  // appendEntry names no document: a row belongs to the document registered last, so each
  // registration must come before its words.
  for (std::size_t d = 0; d < documents.size(); ++d) {
    store.registerDocument("/d/" + std::to_string(d + 1));
    for (const std::string& word : documents[d]) store.appendEntry(word);
  }
  store.indexPresent = true;
}

std::vector<std::int32_t> numbers(const std::vector<FoundDocument>& found) {
  std::vector<std::int32_t> result;
  for (const FoundDocument& document : found) result.push_back(document.number);
  return result;
}

// The search is a function of the store and the parsed words alone, and finds the same
// with and without the search aids.
TEST(SearchIndex, FindsTheDocumentsHoldingEveryWordInNumberOrder) {
  struct Case {
    std::string query;
    std::vector<std::int32_t> found;
  };
  // "abc" needs the whole word and misses ABCD in document 2, which "abc*" finds. A lone "*"
  // matches any entry, so only document 3, without entries, stays out.
  const Case cases[] = {
      {"abc def", {1, 4}},
      {"def", {1, 4, 5}},
      {"abc*", {1, 2, 4}},
      {"abc* xyz", {4}},
      {"*", {1, 2, 4, 5}},
      {"zzz", {}},
      {"abc zzz", {}},
      {"zz*", {}},
      {"abc abc", {1, 4}},
      {"abcd", {2}},
      {std::string(31, 'a'), {}},
  };
  for (const bool aids : {false, true}) {
    IndexStore store(kSmallStore);
    fill(store);
    if (aids) {
      ASSERT_TRUE(prepareSearch(store));
    }
    for (const Case& c : cases) {
      SCOPED_TRACE(c.query + (aids ? " (search aids)" : " (rows)"));
      const ParsedQuery parsed = parseQueryText(c.query);
      EXPECT_EQ(numbers(searchIndex(store, parsed.words)), c.found);
    }
  }
}

TEST(ParseQueryText, SaysWhetherTheTextWasBlankOrHeldShortWords) {
  struct Case {
    const char* text;
    std::int32_t words;
    bool blank;
    bool shortWordSeen;
  };
  // Punctuation alone gives no words, yet it is neither blank nor a short word.
  const Case cases[] = {
      {"", 0, true, false},   {"   ", 0, true, false},    {"abc", 1, false, false},
      {"ab", 0, false, true}, {"ab cde", 1, false, true}, {",;", 0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("'") + c.text + "'");
    const ParsedQuery parsed = parseQueryText(c.text);
    EXPECT_EQ(parsed.words.count, c.words);
    EXPECT_EQ(parsed.blank, c.blank);
    EXPECT_EQ(parsed.shortWordSeen, c.shortWordSeen);
  }
}

}  // namespace
}  // namespace quillonet
