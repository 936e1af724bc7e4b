#include "query/query.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "core/byte_classes.h"
#include "state/index_store.h"
#include "support/bounded_string.h"
#include "support/decimal.h"
#include "support/fold_upper.h"
#include "support/message_catalogue.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quillonet {
namespace {

bool isQueryWordChar(char c) {
  const auto b = static_cast<unsigned char>(c);
  return isWordChar(b) || b == '*';
}

// One query word made ready for the pass over the entry table, worked out once per
// search instead of once per entry. The first eight bytes of a cell (its length byte and
// its first seven characters), read as one number and masked, decide almost every row
// with one compare: for a whole word the length byte takes part in it, for a prefix only
// the characters do.
struct CompiledWord {
  std::uint64_t key = 0;
  std::uint64_t mask = 0;
  const char* tail = nullptr;  // the characters after the seventh
  std::size_t tailLength = 0;
  std::size_t length = 0;  // the whole word, or the part before a final '*'
  bool prefix = false;
  bool never = false;   // longer than any entry word
  bool always = false;  // a lone '*', which begins every word
};

constexpr std::size_t kHeadChars = 7;

CompiledWord compile(std::string_view word) {
  CompiledWord compiled;
  compiled.prefix = !word.empty() && word.back() == '*';
  const std::size_t n = compiled.prefix ? word.size() - 1 : word.size();
  compiled.length = n;
  compiled.never = n > WORD_LENGTH_MAX;
  compiled.always = compiled.prefix && n == 0;
  unsigned char head[8] = {};
  unsigned char headMask[8] = {};
  if (!compiled.prefix) {
    head[0] = static_cast<unsigned char>(n);
    headMask[0] = 0xFF;
  }
  const std::size_t headChars = std::min(n, kHeadChars);
  for (std::size_t i = 0; i < headChars; ++i) {
    head[1 + i] = static_cast<unsigned char>(word[i]);
    headMask[1 + i] = 0xFF;
  }
  std::memcpy(&compiled.key, head, sizeof head);
  std::memcpy(&compiled.mask, headMask, sizeof headMask);
  if (n > kHeadChars && !compiled.never) {
    compiled.tail = word.data() + kHeadChars;
    compiled.tailLength = n - kHeadChars;
  }
  return compiled;
}

std::uint64_t headOf(const WordCell* cell) {
  std::uint64_t head;
  static_assert(sizeof(WordCell) >= sizeof head);
  std::memcpy(&head, cell, sizeof head);
  return head;
}

// Whether the cell's word is accepted by `word` once its head matched: the length of a
// prefix's candidate and the characters after the seventh.
bool restMatches(const WordCell* cell, const CompiledWord& word) {
  if (word.prefix && cell->length < word.length) return false;
  return word.tailLength == 0 ||
         std::memcmp(cell->chars + kHeadChars, word.tail, word.tailLength) == 0;
}

bool matches(const WordCell* cell, std::uint64_t head, const CompiledWord& word) {
  return (head & word.mask) == word.key && restMatches(cell, word);
}

// The first cell of first..end-1 whose head matches one of the N words, or end. N is
// fixed so that the words live in registers and each row costs one load and N compares.
template <std::size_t N>
const WordCell* firstHeadHit(const WordCell* first, const WordCell* end,
                             const CompiledWord* const* words) {
  std::uint64_t keys[N];
  std::uint64_t masks[N];
  for (std::size_t i = 0; i < N; ++i) {
    keys[i] = words[i]->key;
    masks[i] = words[i]->mask;
  }
  for (const WordCell* cell = first; cell != end; ++cell) {
    const std::uint64_t head = headOf(cell);
    bool hit = false;
    for (std::size_t i = 0; i < N; ++i) hit |= (head & masks[i]) == keys[i];
    if (hit) return cell;
  }
  return end;
}

const WordCell* firstHeadHitOfAny(const WordCell* first, const WordCell* end,
                                  const CompiledWord* const* words, std::size_t count) {
  switch (count) {
    case 1:
      return firstHeadHit<1>(first, end, words);
    case 2:
      return firstHeadHit<2>(first, end, words);
    case 3:
      return firstHeadHit<3>(first, end, words);
    case 4:
      return firstHeadHit<4>(first, end, words);
    default:
      break;
  }
  for (const WordCell* cell = first; cell != end; ++cell) {
    const std::uint64_t head = headOf(cell);
    for (std::size_t i = 0; i < count; ++i)
      if ((head & words[i]->mask) == words[i]->key) return cell;
  }
  return end;
}

// Whether the cells first..end-1 (a non-empty run of one document) hold every one of
// the words. One pass over the run looks for all the words still missing at once; a word
// that is found drops out of the look. The result is the one of looking for each word in
// turn, which is what the search is.
bool runHoldsAll(const WordCell* first, const WordCell* end, const CompiledWord* const* words,
                 std::size_t count) {
  const CompiledWord* pending[QUERY_WORD_CAPACITY];
  std::copy(words, words + count, pending);
  std::size_t missing = count;
  const WordCell* cell = first;
  while (missing > 0) {
    cell = firstHeadHitOfAny(cell, end, pending, missing);
    if (cell == end) return false;
    const std::uint64_t head = headOf(cell);
    for (std::size_t i = 0; i < missing;) {
      if (matches(cell, head, *pending[i])) {
        pending[i] = pending[--missing];
      } else {
        ++i;
      }
    }
    ++cell;
  }
  return true;
}

// The end of the run of document d that begins at `from`: the first row from there on
// that belongs to another document, or `count`.
std::int32_t runEnd(const std::int32_t* documents, std::int32_t from, std::int32_t count,
                    std::int32_t d) {
  std::int32_t i = from;
#if defined(__SSE2__)
  const __m128i wanted = _mm_set1_epi32(d);
  for (; i + 8 <= count; i += 8) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(documents + i));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(documents + i + 4));
    const int same =
        _mm_movemask_epi8(_mm_packs_epi32(_mm_cmpeq_epi32(a, wanted), _mm_cmpeq_epi32(b, wanted)));
    if (same != 0xFFFF) return i + std::countr_one(static_cast<unsigned>(same)) / 2;
  }
#endif
  while (i < count && documents[i] == d) ++i;
  return i;
}

// The one forward pass over the entry table. The entries of a document form one run and
// the runs follow in increasing document number, so the cursor only moves forward and a
// word is looked for only inside the current document's run. Returns the number of
// documents listed.
std::int32_t listMatchingDocuments(const IndexStore& store, const QueryWordList& queryWords,
                                   MainWindowView& view) {
  CompiledWord compiled[QUERY_WORD_CAPACITY];
  const CompiledWord* looked[QUERY_WORD_CAPACITY];
  std::size_t lookedCount = 0;
  for (std::int32_t w = 0; w < queryWords.count; ++w) {
    compiled[w] = compile(queryWords.words[w].view());
    // A word longer than any entry word is in no document: nothing is listed.
    if (compiled[w].never) return 0;
    // A lone '*' is in every document that has entries.
    if (!compiled[w].always) looked[lookedCount++] = &compiled[w];
  }

  // Column views start at row 1; `passed` counts the entries already passed (the entry
  // cursor), so the next entry to look at is at index `passed`.
  const WordCell* words = store.entryWords();
  const std::int32_t* documents = store.entryDocuments();
  const std::int32_t entryCount = store.entryCount;
  std::int32_t passed = 0;
  std::int32_t listed = 0;

  for (std::int32_t d = 1; d <= store.documentCount; ++d) {
    const std::int32_t end = runEnd(documents, passed, entryCount, d);
    // A document without entries holds no word; the cursor stays where it is.
    if (end == passed) continue;
    const bool holdsAll = runHoldsAll(words + passed, words + end, looked, lookedCount);
    passed = end;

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
