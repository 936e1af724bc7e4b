// The query parser and the search on arbitrary query text and an arbitrary index, against
// a plain model: the folded text is split into runs of word characters and '*'; runs of
// 3 or more characters are the query words (at most 30), shorter ones give the notice;
// a document is listed when each query word equals one of its words, or begins it when
// the query word ends in '*'.
//
// Input: the query text up to the first LF, one byte of flags (1: no index present),
// then the index: LF-separated words of document 1, an empty line starting each next
// document.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/search_command.h"
#include "core/byte_classes.h"
#include "fuzz_support.h"
#include "query/query.h"
#include "search_aids/make_search_aids.h"
#include "support/decimal.h"
#include "support/fold_upper.h"
#include "support/message_catalogue.h"
#include "testing/recorders.h"

namespace {

using quillonet::fuzzing::require;

constexpr quillonet::StoreCapacities kTables{400, 60, 4};

bool isQueryWordChar(char c) {
  return quillonet::isWordChar(static_cast<unsigned char>(c)) || c == '*';
}

bool matches(const std::string& word, std::string_view candidate) {
  if (word.back() == '*')
    return candidate.substr(0, word.size() - 1) == word.substr(0, word.size() - 1) &&
           candidate.size() >= word.size() - 1;
  return candidate == word;
}

void fillStore(quillonet::IndexStore& store, std::string_view index) {
  store.registerDocument("/doc/1");
  while (!index.empty()) {
    const std::size_t end = index.find('\n');
    const std::string_view token = index.substr(0, end);
    index.remove_prefix(end == std::string_view::npos ? index.size() : end + 1);
    if (token.empty()) {
      if (store.documentCount() == kTables.documents) break;
      store.registerDocument("/doc/" + std::to_string(store.documentCount() + 1));
    } else {
      if (store.entryCount() == kTables.entries) break;
      store.appendEntry(token);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t lineEnd = input.find('\n');
  const std::string_view query = input.substr(0, lineEnd);
  std::string_view rest =
      lineEnd == std::string_view::npos ? std::string_view() : input.substr(lineEnd + 1);
  const bool noIndex = !rest.empty() && (rest[0] & 1);
  if (!rest.empty()) rest.remove_prefix(1);

  quillonet::testing::TestProgram t(kTables);
  fillStore(t.store, rest);
  t.store.indexPresent = !noIndex;
  t.mainWindow.query = std::string(query);
  const int freeBefore = quillonet::fuzzing::lowestFreeDescriptor();
  quillonet::search(t.program, t.views);
  require(quillonet::fuzzing::lowestFreeDescriptor() == freeBefore, "a file stayed open");

  // The model's query words and notices.
  std::vector<std::string> expectedDialogs;
  std::vector<std::string> words;
  std::vector<std::string> results;
  if (noIndex) {
    expectedDialogs.push_back(quillonet::messages::noIndexPresent().line1);
  } else {
    const std::string text = quillonet::foldUpper(query).str();
    bool shortWord = false;
    std::size_t run = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
      if (i < text.size() && isQueryWordChar(text[i])) {
        ++run;
        continue;
      }
      if (run >= 3 && words.size() < quillonet::QUERY_WORD_CAPACITY)
        words.push_back(text.substr(i - run, run));
      else if (run > 0 && run < 3)
        shortWord = true;
      run = 0;
    }
    if (shortWord) expectedDialogs.push_back(quillonet::messages::shortQueryWords().line1);
    if (!words.empty()) {
      for (std::int32_t d = 1; d <= t.store.documentCount(); ++d) {
        bool any = false;
        bool all = true;
        for (const std::string& word : words) {
          bool found = false;
          for (std::int32_t i = 1; i <= t.store.entryCount(); ++i) {
            if (t.store.entryDocument(i) != d) continue;
            any = true;
            if (matches(word, t.store.entryWord(i))) found = true;
          }
          all = all && found;
        }
        if (any && all) results.emplace_back(t.store.documentPath(d));
      }
      if (results.empty()) expectedDialogs.push_back(quillonet::messages::notFoundInIndex().line1);
      require(t.program.queryWords.count == static_cast<std::int32_t>(words.size()),
              "number of query words");
      for (std::size_t w = 0; w < words.size(); ++w)
        require(t.program.queryWords.words[w].view() == words[w], "query word");
    }
  }
  require(t.dialog.firstLines() == expectedDialogs, "the messages shown");
  require(t.mainWindow.results == results, "the documents listed");
  require(
      t.mainWindow.status ==
          "  " + quillonet::decimal(static_cast<std::int32_t>(results.size())) + " documents found",
      "the status text");
  require(!t.mainWindow.busy, "the hourglass stays");

  // The search through the search aids lists the same documents as the pass over rows.
  if (!noIndex && prepareSearch(t.store)) {
    t.mainWindow.query = std::string(query);
    quillonet::search(t.program, t.views);
    require(t.mainWindow.results == results, "the documents listed through the search aids");
  }
  return 0;
}
