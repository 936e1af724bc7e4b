/*
 * Answers a query from the mapped index with one bit per document. Each query word's matches are
 * walked in the dictionary and their postings set bits; the sets are then intersected, and the
 * surviving bits are read out as document numbers. A failed index call ends the search with false
 * and no documents.
 */
#include "query/mapped_index_search.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "query/word_match.h"

namespace quillonet {
namespace {

// The documents of every word that `match` matches, one bit each; false when damaged.
bool markMatching(MappedIndex& index, const WordMatch& match, std::vector<std::uint64_t>& bits) {
  MappedIndex::Cursor cursor;
  if (!index.seek(match.stem, cursor)) return false;
  // Matches are taken as one unbroken run from the sought stem, so the first word outside it ends
  // the walk.
  while (!cursor.atEnd() && placeInRun(match, cursor.word().text) == 0) {
    if (!index.postings(cursor.word(),
                        [&bits](std::uint32_t d) { bits[d >> 6] |= std::uint64_t{1} << (d & 63); }))
      return false;
    if (!index.next(cursor)) return false;
  }
  return true;
}

// A query of lone '*'s: every document that has rows.
bool everyDocumentWithRows(MappedIndex& index, std::vector<FoundDocument>& found) {
  for (std::uint64_t d = 1; d <= index.documentCount(); ++d) {
    std::string_view path;
    std::uint32_t rows = 0;
    if (!index.document(d, path, rows)) return false;
    if (rows > 0) found.push_back({static_cast<std::int32_t>(d)});
  }
  return true;
}

}  // namespace

bool searchMappedIndex(MappedIndex& index, const QueryWordList& query,
                       std::vector<FoundDocument>& found) {
  found.clear();
  // Documents count from 1, so bit documentCount must exist: 64 documents need bits 0 to 64, hence
  // two lanes.
  const std::size_t lanes = static_cast<std::size_t>(index.documentCount() / 64 + 1);
  std::vector<std::uint64_t> all;
  std::vector<std::uint64_t> bits;
  bool anyLooked = false;
  for (std::int32_t w = 0; w < query.count; ++w) {
    const WordMatch match = wordMatchOf(query.words[w].view());
    // A lone '*' is in every document that has rows.
    if (match.prefix && match.stem.empty()) continue;
    // After the swap below `bits` is an empty vector, so it is sized again as well as zeroed.
    bits.assign(lanes, 0);
    if (!markMatching(index, match, bits)) return false;
    if (!anyLooked) {
      all.swap(bits);
      anyLooked = true;
    } else {
      for (std::size_t i = 0; i < lanes; ++i) all[i] &= bits[i];
    }
  }
  if (!anyLooked) {
    if (everyDocumentWithRows(index, found)) return true;
    // Drops the documents listed before the damage was met.
    found.clear();
    return false;
  }
  // Lowest bit first keeps the numbers increasing; bit 3 of lane 1 is document 67.
  for (std::size_t i = 0; i < lanes; ++i) {
    for (std::uint64_t lane = all[i]; lane != 0; lane &= lane - 1)
      found.push_back({static_cast<std::int32_t>(i * 64 + std::countr_zero(lane))});
  }
  return true;
}

}  // namespace quillonet
