#include "search_aids/make_search_aids.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "state/word_dictionary.h"
#include "support/growable_array.h"

namespace quillonet {
namespace {

// `alive` is told on the calling thread alone: between the steps, and every this many
// rows within the part of the work that thread does.
constexpr std::size_t kRowsBetweenCalls = std::size_t{1} << 20;
// Rows per thread, at the least, that make the search aids worth making on several.
constexpr std::size_t kRowsPerThreadMin = 1 << 20;
constexpr unsigned kThreadsMax = 8;

// The first eight characters of a word as one number that orders as the characters do.
std::uint64_t orderKey(std::string_view word) {
  std::uint64_t key = 0;
  for (std::size_t i = 0; i < 8; ++i)
    key = (key << 8) | (i < word.size() ? static_cast<unsigned char>(word[i]) : 0u);
  return key;
}

struct Keyed {
  std::uint64_t key;
  std::uint32_t word;
};

// The words in the order of their characters: by their first eight, then by all.
void sortWords(const WordDictionary& dictionary, Keyed* keyed, std::uint32_t* sorted) {
  const std::uint32_t words = dictionary.size();
  for (std::uint32_t w = 0; w < words; ++w) keyed[w] = {orderKey(dictionary.word(w)), w};
  std::sort(keyed, keyed + words, [&dictionary](const Keyed& a, const Keyed& b) {
    if (a.key != b.key) return a.key < b.key;
    return dictionary.word(a.word) < dictionary.word(b.word);
  });
  for (std::uint32_t w = 0; w < words; ++w) sorted[w] = keyed[w].word;
}

// Runs part(0) .. part(parts - 1), each on a thread of its own where one can be had,
// the rest on this one, and waits for all of them.
template <typename Part>
void runParts(unsigned parts, const Part& part) {
  std::vector<std::thread> threads;
  unsigned started = 1;
  try {
    for (; started < parts; ++started) threads.emplace_back(part, started);
  } catch (const std::system_error&) {
  } catch (const std::bad_alloc&) {
  }
  for (unsigned p = started; p < parts; ++p) part(p);
  part(0);
  for (std::thread& thread : threads) thread.join();
}

// The words of a range of their own for each of `parts` threads, each over all rows.
class WordRanges {
 public:
  WordRanges(std::uint32_t words, std::size_t rows)
      : m_words(words),
        m_parts(static_cast<unsigned>(std::clamp<std::size_t>(
            rows / kRowsPerThreadMin, 1,
            std::min(kThreadsMax, std::max(1u, std::thread::hardware_concurrency()))))) {}
  unsigned parts() const { return m_parts; }
  // Word numbers low..high-1.
  std::pair<std::uint32_t, std::uint32_t> range(unsigned part) const {
    return {static_cast<std::uint32_t>(std::uint64_t{m_words} * part / m_parts),
            static_cast<std::uint32_t>(std::uint64_t{m_words} * (part + 1) / m_parts)};
  }

 private:
  std::uint32_t m_words;
  unsigned m_parts;
};

// The number of rows of each word w into starts[w + 1], then turned into where each
// word's documents begin.
void countDocuments(const IndexTables& tables, const WordRanges& ranges, std::uint32_t* starts,
                    const std::function<void()>& tell) {
  const auto rows = static_cast<std::size_t>(tables.entryCount());
  const std::uint32_t* rowWords = tables.entryWordNumbers();
  runParts(ranges.parts(), [&](unsigned part) {
    const auto [low, high] = ranges.range(part);
    for (std::size_t i = 0; i < rows; ++i) {
      if (rowWords[i] - low < high - low) ++starts[rowWords[i] + 1];
      if (part == 0 && (i + 1) % kRowsBetweenCalls == 0) tell();
    }
  });
  tell();
  const std::uint32_t words = tables.dictionary().size();
  for (std::uint32_t w = 0; w < words; ++w) starts[w + 1] += starts[w];
}

// The documents of each word placed from where its documents begin (`next`, moved on
// as they are placed), document by document, so that they come in ascending order.
void placeDocuments(const IndexTables& tables, const WordRanges& ranges, std::uint32_t* next,
                    std::uint32_t* documentsOfWords, const std::function<void()>& tell) {
  const std::uint32_t* rowWords = tables.entryWordNumbers();
  const std::int32_t documents = tables.rowDocumentCount();
  runParts(ranges.parts(), [&](unsigned part) {
    const auto [low, high] = ranges.range(part);
    std::size_t passed = 0;
    for (std::int32_t d = 1; d <= documents; ++d) {
      const auto [first, end] = tables.documentRows(d);
      for (std::int32_t row = first; row < end; ++row) {
        const std::uint32_t word = rowWords[row];
        if (word - low < high - low) documentsOfWords[next[word]++] = static_cast<std::uint32_t>(d);
      }
      passed += static_cast<std::size_t>(end - first);
      if (part == 0 && passed >= kRowsBetweenCalls) {
        passed = 0;
        tell();
      }
    }
  });
  tell();
}

}  // namespace

bool makeSearchAids(const IndexTables& tables, SearchAids& aids,
                    const std::function<void()>& alive) {
  auto tell = [&alive] {
    if (alive) alive();
  };
  const WordDictionary& dictionary = tables.dictionary();
  const std::uint32_t words = dictionary.size();
  const auto rows = static_cast<std::size_t>(tables.entryCount());
  GrowableArray<std::uint32_t> next;
  GrowableArray<Keyed> keyed;
  // The counts start from zero even where aids of earlier rows are still there.
  aids.postingStarts.shrinkTo(0);
  if (!aids.postingStarts.resize(static_cast<std::size_t>(words) + 1) ||
      !aids.postingDocuments.resizeForOverwrite(rows) || !next.resizeForOverwrite(words) ||
      !keyed.resizeForOverwrite(words) || !aids.sortedWords.resizeForOverwrite(words))
    return false;

  // The words are sorted on a thread of their own while the documents of each word are
  // placed.
  std::atomic<bool> sorted = false;
  auto sort = [&] {
    sortWords(dictionary, keyed.data(), aids.sortedWords.data());
    sorted = true;
  };
  std::thread sorter;
  try {
    sorter = std::thread(sort);
  } catch (const std::system_error&) {
    sort();
  } catch (const std::bad_alloc&) {
    sort();
  }

  const WordRanges ranges(words, rows);
  std::uint32_t* starts = aids.postingStarts.data();
  countDocuments(tables, ranges, starts, tell);
  if (words > 0) std::memcpy(next.data(), starts, words * sizeof(std::uint32_t));
  placeDocuments(tables, ranges, next.data(), aids.postingDocuments.data(), tell);
  // The sort may still run: the windows are painted while it does.
  while (alive && sorter.joinable() && !sorted) {
    tell();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (sorter.joinable()) sorter.join();
  tell();
  return true;
}

bool prepareSearch(IndexTables& tables, const std::function<void()>& alive) {
  SearchAids aids = tables.takeSearchAids();
  if (!makeSearchAids(tables, aids, alive)) return false;
  tables.adoptSearchAids(std::move(aids));
  return true;
}

bool prepareSearch(IndexStore& store, const std::function<void()>& alive) {
  SearchAids aids = store.takeSearchAids();
  if (!makeSearchAids(store.tables(), aids, alive)) return false;
  store.adoptSearchAids(std::move(aids));
  return true;
}

}  // namespace quillonet
