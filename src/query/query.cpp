#include "query/query.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "core/word_splitter.h"
#include "state/index_store.h"
#include "support/bounded_string.h"
#include "support/decimal.h"
#include "support/fold_upper.h"
#include "support/message_catalogue.h"

namespace quillonet {
namespace {

bool isQueryWordChar(char c) { return wordSplitter().inQueryWord(static_cast<unsigned char>(c)); }

// One query word made ready for the pass over the rows: the numbers of the dictionary's
// words it matches, as one bit each, worked out once per search instead of once per row.
struct CompiledWord {
  std::vector<std::uint64_t> matching;
  bool never = false;   // matches no word of the index
  bool always = false;  // a lone '*', which begins every word

  bool has(std::uint32_t number) const { return (matching[number >> 6] >> (number & 63)) & 1u; }
};

CompiledWord compile(std::string_view word, const WordDictionary& dictionary) {
  CompiledWord compiled;
  const bool prefix = !word.empty() && word.back() == '*';
  const std::size_t n = prefix ? word.size() - 1 : word.size();
  compiled.always = prefix && n == 0;
  if (compiled.always) return compiled;
  compiled.matching.assign((dictionary.size() + 63) / 64, 0);
  bool any = false;
  if (!prefix) {
    const std::uint32_t number = dictionary.find(word);
    if (number != WordDictionary::kNone) {
      compiled.matching[number >> 6] |= std::uint64_t{1} << (number & 63);
      any = true;
    }
  } else if (n <= WORD_LENGTH_MAX) {
    for (std::uint32_t number = 0; number < dictionary.size(); ++number) {
      if (matchesQueryWord(word, dictionary.word(number))) {
        compiled.matching[number >> 6] |= std::uint64_t{1} << (number & 63);
        any = true;
      }
    }
  }
  compiled.never = !any;
  return compiled;
}

// Whether the rows first..end-1 (a non-empty run of one document) hold every one of the
// words. One pass over the run looks for all the words still missing at once; a word
// that is found drops out of the look. The result is the one of looking for each word in
// turn, which is what the search is.
bool runHoldsAll(const std::uint32_t* first, const std::uint32_t* end,
                 const CompiledWord* const* words, std::size_t count) {
  const CompiledWord* pending[QUERY_WORD_CAPACITY];
  std::copy(words, words + count, pending);
  std::size_t missing = count;
  for (const std::uint32_t* row = first; missing > 0; ++row) {
    if (row == end) return false;
    for (std::size_t i = 0; i < missing;) {
      if (pending[i]->has(*row)) {
        pending[i] = pending[--missing];
      } else {
        ++i;
      }
    }
  }
  return true;
}

void listDocument(const IndexStore& store, std::int32_t d, MainWindowView& view) {
  const std::string_view path = store.documentPath(d);
  Text255 status("   Found in ");
  status.append(path);
  view.setStatusText(status.view());
  view.appendResult(path);
}

// The search through the store's search aids: for each query word, the documents of
// the words it matches (one look-up for a whole word, a run of the sorted words for a
// prefix) as one bit per document; the documents with every bit are listed in
// increasing number, as the pass over the rows lists them. Its cost follows the
// documents of the matching words, not the rows of the index.
std::int32_t listThroughSearchAids(const IndexStore& store, const QueryWordList& queryWords,
                                   MainWindowView& view) {
  const IndexTables& tables = store.tables();
  const std::size_t lanes = (static_cast<std::size_t>(store.documentCount()) + 64) / 64;
  std::vector<std::uint64_t> found;
  std::vector<std::uint64_t> bits;
  bool anyLooked = false;
  for (std::int32_t w = 0; w < queryWords.count; ++w) {
    std::string_view word = queryWords.words[w].view();
    const bool prefix = !word.empty() && word.back() == '*';
    if (prefix) word.remove_suffix(1);
    // A lone '*' is in every document that has entries.
    if (prefix && word.empty()) continue;
    // A word longer than any entry word is in no document.
    if (word.size() > WORD_LENGTH_MAX) return 0;
    bits.assign(lanes, 0);
    auto mark = [&bits, &tables](std::uint32_t number) {
      const auto [first, end] = tables.documentsOf(number);
      for (const std::uint32_t* d = first; d != end; ++d)
        bits[*d >> 6] |= std::uint64_t{1} << (*d & 63);
    };
    if (!prefix) {
      const std::uint32_t number = tables.dictionary().find(word);
      if (number == WordDictionary::kNone) return 0;
      mark(number);
    } else {
      const auto [first, end] = tables.wordsBeginningWith(word);
      if (first == end) return 0;
      for (const std::uint32_t* number = first; number != end; ++number) mark(*number);
    }
    if (!anyLooked) {
      found.swap(bits);
      anyLooked = true;
    } else {
      for (std::size_t i = 0; i < lanes; ++i) found[i] &= bits[i];
    }
  }

  std::int32_t listed = 0;
  if (!anyLooked) {
    for (std::int32_t d = 1; d <= store.documentCount(); ++d) {
      const auto [first, end] = tables.documentRows(d);
      if (end == first) continue;
      listDocument(store, d, view);
      ++listed;
    }
    return listed;
  }
  for (std::size_t i = 0; i < lanes; ++i) {
    for (std::uint64_t lane = found[i]; lane != 0; lane &= lane - 1) {
      listDocument(store, static_cast<std::int32_t>(i * 64 + std::countr_zero(lane)), view);
      ++listed;
    }
  }
  return listed;
}

// The one forward pass over the rows, document by document in increasing number: a word
// is looked for only inside its document's run. Returns the number of documents listed.
std::int32_t listMatchingDocuments(const IndexStore& store, const QueryWordList& queryWords,
                                   MainWindowView& view) {
  const IndexTables& tables = store.tables();
  if (tables.searchPrepared()) return listThroughSearchAids(store, queryWords, view);
  CompiledWord compiled[QUERY_WORD_CAPACITY];
  const CompiledWord* looked[QUERY_WORD_CAPACITY];
  std::size_t lookedCount = 0;
  for (std::int32_t w = 0; w < queryWords.count; ++w) {
    compiled[w] = compile(queryWords.words[w].view(), tables.dictionary());
    // A word that matches no word of the index is in no document: nothing is listed.
    if (compiled[w].never) return 0;
    // A lone '*' is in every document that has entries.
    if (!compiled[w].always) looked[lookedCount++] = &compiled[w];
  }

  const std::uint32_t* words = tables.entryWordNumbers();
  std::int32_t listed = 0;
  for (std::int32_t d = 1; d <= store.documentCount(); ++d) {
    const auto [first, end] = tables.documentRows(d);
    // A document without entries holds no word.
    if (end == first) continue;
    if (runHoldsAll(words + first, words + end, looked, lookedCount)) {
      listDocument(store, d, view);
      ++listed;
    }
  }
  return listed;
}

}  // namespace

bool parseQuery(Program& program) {
  // Only the first 250 characters of the box are read; foldUpper cuts there.
  const Text250 text = foldUpper(program.mainWindow.queryText());

  std::string_view query = text.view();
  const std::size_t firstNonBlank = query.find_first_not_of(' ');
  // Blanks alone (or nothing): the list keeps the words of the last query.
  if (firstNonBlank == std::string_view::npos) return false;
  const std::size_t lastNonBlank = query.find_last_not_of(' ');
  query = query.substr(firstNonBlank, lastNonBlank - firstNonBlank + 1);

  QueryWordList& list = program.queryWords;
  list.count = 0;
  bool shortWordSeen = false;
  std::size_t runStart = 0;
  for (std::size_t i = 0; i <= query.size(); ++i) {
    if (i < query.size() && isQueryWordChar(query[i])) continue;
    const std::size_t runLength = i - runStart;
    if (runLength >= WORD_LENGTH_MIN) {
      // Words past the capacity of the list are left out of the query; the split goes
      // on, so that a short word anywhere in the text is still reported.
      if (list.count < QUERY_WORD_CAPACITY)
        list.words[list.count++] = query.substr(runStart, runLength);
    } else if (runLength > 0) {
      shortWordSeen = true;
    }
    runStart = i + 1;
  }

  if (shortWordSeen) program.dialog.show(messages::shortQueryWords());
  return list.count > 0;
}

bool matchesQueryWord(std::string_view queryWord, std::string_view candidate) {
  if (!queryWord.empty() && queryWord.back() == '*') {
    const std::size_t prefixLength = queryWord.size() - 1;
    return candidate.size() >= prefixLength &&
           std::memcmp(candidate.data(), queryWord.data(), prefixLength) == 0;
  }
  return candidate.size() == queryWord.size() &&
         std::memcmp(candidate.data(), queryWord.data(), queryWord.size()) == 0;
}

void B_searchClick(Program& program) {
  const IndexInUse inUse(program);
  MainWindowView& view = program.mainWindow;
  view.setBusyCursor(true);
  view.setStatusText("   Searching index");
  view.clearMemo();
  view.clearResults();

  if (!program.store.indexPresent) {
    program.dialog.show(messages::noIndexPresent());
  } else if (parseQuery(program)) {
    const std::int32_t listed = listMatchingDocuments(program.store, program.queryWords, view);
    view.setBusyCursor(false);
    if (listed == 0) {
      program.dialog.show(messages::notFoundInIndex());
    } else {
      // The history keeps each text once, compared exactly: "ABC" and "abc" are two items.
      const std::string text = view.queryText();
      if (!view.queryHistoryContains(text)) view.appendQueryHistory(text);
    }
  }

  view.setBusyCursor(false);
  view.setStatusText("  " + decimal(view.resultCount()) + " documents found");
}

void CbB_zoek_stringChange(Program& program) { program.mainWindow.setStatusText("  "); }

}  // namespace quillonet
