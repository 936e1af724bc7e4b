// The search of an index: the documents that hold every word of a parsed query.
#include "query/index_search.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "query/query.h"
#include "query/word_match.h"
#include "state/index_tables.h"
#include "state/word_dictionary.h"

namespace quillonet {
namespace {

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
  } else if (n <= WORD_BYTES_MAX) {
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

// The numbers of the words that `match` matches, as a run of the sorted words.
std::pair<const std::uint32_t*, const std::uint32_t*> matchingRun(const IndexTables& tables,
                                                                  const WordMatch& match) {
  const auto [first, end] = tables.wordsBeginningWith({});
  const WordDictionary& dictionary = tables.dictionary();
  const std::uint32_t* from = std::partition_point(first, end, [&](std::uint32_t number) {
    return placeInRun(match, dictionary.word(number)) < 0;
  });
  return {from, std::partition_point(from, end, [&](std::uint32_t number) {
            return placeInRun(match, dictionary.word(number)) == 0;
          })};
}

// The search through the store's search aids: for each query word, the documents of
// the words it matches (one look-up for a whole word, a run of the sorted words for a
// prefix) as one bit per document; the documents with every bit are listed in
// increasing number, as the pass over the rows lists them. Its cost follows the
// documents of the matching words, not the rows of the index.
std::vector<FoundDocument> searchThroughSearchAids(const IndexStore& store,
                                                   const QueryWordList& queryWords) {
  const IndexTables& tables = store.tables();
  const std::size_t lanes = (static_cast<std::size_t>(store.documentCount()) + 64) / 64;
  std::vector<std::uint64_t> found;
  std::vector<std::uint64_t> bits;
  bool anyLooked = false;
  for (std::int32_t w = 0; w < queryWords.count; ++w) {
    const WordMatch match = wordMatchOf(queryWords.words[w].view());
    // A lone '*' is in every document that has entries.
    if (match.prefix && match.stem.empty()) continue;
    // A word longer than any entry word is in no document.
    if (match.stem.size() > WORD_BYTES_MAX) return {};
    bits.assign(lanes, 0);
    auto mark = [&bits, &tables](std::uint32_t number) {
      const auto [first, end] = tables.documentsOf(number);
      for (const std::uint32_t* d = first; d != end; ++d)
        bits[*d >> 6] |= std::uint64_t{1} << (*d & 63);
    };
    const auto [first, end] = matchingRun(tables, match);
    if (first == end) return {};
    for (const std::uint32_t* number = first; number != end; ++number) mark(*number);
    if (!anyLooked) {
      found.swap(bits);
      anyLooked = true;
    } else {
      for (std::size_t i = 0; i < lanes; ++i) found[i] &= bits[i];
    }
  }

  std::vector<FoundDocument> documents;
  if (!anyLooked) {
    for (std::int32_t d = 1; d <= store.documentCount(); ++d) {
      const auto [first, end] = tables.documentRows(d);
      if (end != first) documents.push_back({d});
    }
    return documents;
  }
  for (std::size_t i = 0; i < lanes; ++i) {
    for (std::uint64_t lane = found[i]; lane != 0; lane &= lane - 1)
      documents.push_back({static_cast<std::int32_t>(i * 64 + std::countr_zero(lane))});
  }
  return documents;
}

}  // namespace

// Without the search aids: one forward pass over the rows, document by document in
// increasing number; a word is looked for only inside its document's run.
std::vector<FoundDocument> searchIndex(const IndexStore& store, const QueryWordList& queryWords) {
  const IndexTables& tables = store.tables();
  if (tables.searchPrepared()) return searchThroughSearchAids(store, queryWords);
  CompiledWord compiled[QUERY_WORD_CAPACITY];
  const CompiledWord* looked[QUERY_WORD_CAPACITY];
  std::size_t lookedCount = 0;
  for (std::int32_t w = 0; w < queryWords.count; ++w) {
    compiled[w] = compile(queryWords.words[w].view(), tables.dictionary());
    // A word that matches no word of the index is in no document: nothing is listed.
    if (compiled[w].never) return {};
    // A lone '*' is in every document that has entries.
    if (!compiled[w].always) looked[lookedCount++] = &compiled[w];
  }

  const std::uint32_t* words = tables.entryWordNumbers();
  std::vector<FoundDocument> documents;
  for (std::int32_t d = 1; d <= store.documentCount(); ++d) {
    const auto [first, end] = tables.documentRows(d);
    // A document without entries holds no word.
    if (end == first) continue;
    if (runHoldsAll(words + first, words + end, looked, lookedCount)) documents.push_back({d});
  }
  return documents;
}

}  // namespace quillonet
