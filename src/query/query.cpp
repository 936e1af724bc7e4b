#include "query/query.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "core/byte_classes.h"
#include "core/index_store.h"
#include "support/bounded_string.h"
#include "support/decimal.h"
#include "support/fold_upper.h"
#include "support/message_catalogue.h"

namespace quillonet {
namespace {

bool isQueryWordChar(char c) {
  const auto b = static_cast<unsigned char>(c);
  return isWordChar(b) || b == '*';
}

// One query word made ready for the pass over the entry table: what to compare and how,
// worked out once per search instead of once per entry.
struct CompiledWord {
  const char* chars = nullptr;
  std::size_t length = 0;  // the whole word, or the part before a final '*'
  bool prefix = false;
};

CompiledWord compile(std::string_view word) {
  CompiledWord compiled;
  compiled.chars = word.data();
  compiled.prefix = !word.empty() && word.back() == '*';
  compiled.length = compiled.prefix ? word.size() - 1 : word.size();
  return compiled;
}

// Whether one of the cells first..end-1 (a non-empty run of one document) matches.
// Lengths first, then the first byte, and only then the rest, so that most rows cost
// one or two byte compares and no call.
bool runHolds(const WordCell* first, const WordCell* end, const CompiledWord& word) {
  const std::size_t n = word.length;
  if (n == 0) return word.prefix;  // a lone '*' begins every word
  const char lead = word.chars[0];
  const char* rest = word.chars + 1;
  if (word.prefix) {
    for (const WordCell* cell = first; cell != end; ++cell) {
      if (cell->length >= n && cell->chars[0] == lead &&
          std::memcmp(cell->chars + 1, rest, n - 1) == 0)
        return true;
    }
  } else {
    for (const WordCell* cell = first; cell != end; ++cell) {
      if (cell->length == n && cell->chars[0] == lead &&
          std::memcmp(cell->chars + 1, rest, n - 1) == 0)
        return true;
    }
  }
  return false;
}

// The one forward pass over the entry table. The entries of a document form one run and
// the runs follow in increasing document number, so the cursor only moves forward and a
// word is looked for only inside the current document's run. Returns the number of
// documents listed.
std::int32_t listMatchingDocuments(const IndexStore& store, const QueryWordList& queryWords,
                                   MainWindowView& view) {
  CompiledWord compiled[QUERY_WORD_CAPACITY];
  const std::int32_t wordCount = queryWords.count;
  for (std::int32_t w = 0; w < wordCount; ++w) compiled[w] = compile(queryWords.words[w].view());

  // Column views start at row 1; `passed` counts the entries already passed (the entry
  // cursor), so the next entry to look at is at index `passed`.
  const WordCell* words = store.entryWords();
  const std::int32_t* documents = store.entryDocuments();
  const std::int32_t entryCount = store.entryCount;
  std::int32_t passed = 0;
  std::int32_t listed = 0;

  for (std::int32_t d = 1; d <= store.documentCount; ++d) {
    std::int32_t runEnd = passed;
    while (runEnd < entryCount && documents[runEnd] == d) ++runEnd;
    // A document without entries holds no word; the cursor stays where it is.
    if (runEnd == passed) continue;

    bool holdsAll = true;
    for (std::int32_t w = 0; w < wordCount && holdsAll; ++w)
      holdsAll = runHolds(words + passed, words + runEnd, compiled[w]);
    passed = runEnd;

    if (holdsAll) {
      const std::string_view path = store.documentPath(d).view();
      Text255 status("   Found in ");
      status.append(path);
      view.setStatusText(status.view());
      view.appendResult(path);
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
