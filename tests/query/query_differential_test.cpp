// The Search button against a plain walk of the entry table as the search is described:
// document by document, each word looked for entry by entry with matchesQueryWord; both
// the pass over the rows and the search through the search aids.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "app/search_command.h"
#include "query/query.h"
#include "search_aids/make_search_aids.h"
#include "testing/recorders.h"

namespace quillonet {
namespace {

using testing::TestProgram;

std::vector<std::string> plainSearch(const IndexStore& store,
                                     const std::vector<std::string>& words) {
  std::vector<std::string> found;
  std::int32_t e = 0;
  for (std::int32_t d = 1; d <= store.documentCount(); ++d) {
    bool all = true;
    for (const std::string& w : words) {
      bool present = false;
      for (std::int32_t i = e + 1; i <= store.entryCount() && store.entryDocument(i) == d; ++i)
        if (matchesQueryWord(w, store.entryWord(i))) {
          present = true;
          break;
        }
      if (!present) {
        all = false;
        break;
      }
    }
    while (e + 1 <= store.entryCount() && store.entryDocument(e + 1) == d) ++e;
    if (all) found.emplace_back(store.documentPath(d));
  }
  return found;
}

TEST(QueryDifferential, SearchListsWhatThePlainWalkFinds) {
  std::mt19937 rng(5);
  TestProgram test;
  IndexStore& store = test.store;
  // Words over a small alphabet, so that prefixes and whole words meet often; documents
  // without rows among them.
  auto word = [&](std::size_t longest) {
    std::string w;
    for (std::size_t n = std::uniform_int_distribution<std::size_t>(1, longest)(rng); n > 0; --n)
      w += "ABC\xc4"[rng() % 4];
    return w;
  };
  for (std::int32_t d = 1; d <= 400; ++d) {
    store.registerDocument("/docs/" + std::to_string(d));
    if (d % 9 == 0) continue;
    for (int i = std::uniform_int_distribution<int>(1, 25)(rng); i > 0; --i)
      store.appendEntry(word(6));
  }
  store.indexPresent = true;
  // First the pass over the rows, then the same search through the search aids.
  for (int pass = 0; pass < 2; ++pass) {
    if (pass == 1) {
      ASSERT_TRUE(prepareSearch(store));
    }
    for (int q = 0; q < 300; ++q) {
      std::vector<std::string> words;
      std::string text;
      for (int n = std::uniform_int_distribution<int>(1, 3)(rng); n > 0; --n) {
        std::string w = word(5);
        if (w.size() < 3) w += "A";
        if (w.size() < 3) w += "B";
        if (rng() % 2) w.back() = '*';
        words.push_back(w);
        text += w + ' ';
      }
      SCOPED_TRACE(text);
      test.mainWindow.setQueryText(text);
      search(test.program, test.views);
      EXPECT_EQ(test.mainWindow.results, plainSearch(store, words)) << "pass " << pass;
    }
  }
}

// Long words, whose characters after the seventh decide, cells that hold the characters
// of an earlier, longer word after their end, query words longer than any entry word, and a
// table whose document numbers do not rise run by run.
TEST(QueryDifferential, LongWordsLeftoverCellsAndOddTables) {
  std::mt19937 rng(11);
  TestProgram test;
  IndexStore& store = test.store;
  auto word = [&](std::size_t shortest, std::size_t longest) {
    std::string w;
    for (std::size_t n = std::uniform_int_distribution<std::size_t>(shortest, longest)(rng); n > 0;
         --n)
      w += "AB"[rng() % 2];
    return w;
  };
  // A first build of long words leaves its characters in the cells the second one reuses.
  for (std::int32_t d = 1; d <= 60; ++d) {
    store.registerDocument("/old/" + std::to_string(d));
    for (int i = 0; i < 20; ++i) store.appendEntry(std::string(30, "AB"[rng() % 2]));
  }
  store.resetForBuild();
  for (std::int32_t d = 1; d <= 120; ++d) {
    store.registerDocument("/docs/" + std::to_string(d));
    for (int i = std::uniform_int_distribution<int>(0, 12)(rng); i > 0; --i)
      store.appendEntry(word(3, 12));
  }
  store.indexPresent = true;
  for (int pass = 0; pass < 2; ++pass) {
    if (pass == 1) {
      ASSERT_TRUE(prepareSearch(store));
    }
    for (int q = 0; q < 400; ++q) {
      std::vector<std::string> words;
      std::string text;
      for (int n = std::uniform_int_distribution<int>(1, 2)(rng); n > 0; --n) {
        std::string w;
        switch (rng() % 8) {
          case 0:
            w = word(29, 30);
            break;
          case 1:
            w = word(31, 33);
            break;
          case 2:
            w = word(31, 32) + "*";
            break;
          default:
            w = word(3, 12);
            if (rng() % 2) w.back() = '*';
        }
        words.push_back(w);
        text += w + ' ';
      }
      SCOPED_TRACE(text);
      test.mainWindow.setQueryText(text);
      search(test.program, test.views);
      EXPECT_EQ(test.mainWindow.results, plainSearch(store, words)) << "pass " << pass;
    }
  }
}

}  // namespace
}  // namespace quillonet
