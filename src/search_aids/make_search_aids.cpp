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
// Words per thread, at the least, that make the sort worth sharing out.
constexpr std::uint32_t kWordsPerSortMin = 1 << 16;
// How many rows ahead of the one it counts or places a thread asks for a word's count.
constexpr std::int32_t kRowsAhead = 16;

// The first eight characters of a word as one number that orders as the characters do.
std::uint64_t orderKey(std::string_view word) {
  std::uint64_t key = 0;
  for (std::size_t i = 0; i < 8; ++i)
    key = (key << 8) | (i < word.size() ? static_cast<unsigned char>(word[i]) : 0u);
  return key;
}

// Packed into 12 bytes: the sort holds two arrays of them, one per word, at the save's
// peak of memory.
struct [[gnu::packed]] Keyed {
  std::uint64_t key;
  std::uint32_t word;
};
static_assert(sizeof(Keyed) == 12);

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

unsigned threadsAtMost() {
  return std::min(kThreadsMax, std::max(1u, std::thread::hardware_concurrency()));
}

// The words in the order of their characters: by their first eight, then by all. With
// more than one part they are first put in runs by their first two characters (one pass
// to count each run, one to place the words; `runStarts` holds kLeadRuns + 1 numbers),
// and the runs handed out in `parts` stretches of about as many words, each sorted on a
// thread of its own: the stretches follow each other in order, so nothing is merged and
// no second array of the words is needed.
constexpr std::size_t kLeadRuns = std::size_t{1} << 16;
void sortWords(const WordDictionary& dictionary, unsigned parts, Keyed* keyed,
               std::uint32_t* runStarts, std::uint32_t* sorted) {
  const std::uint32_t words = dictionary.size();
  const auto before = [&dictionary](const Keyed& a, const Keyed& b) {
    if (a.key != b.key) return a.key < b.key;
    return dictionary.word(a.word) < dictionary.word(b.word);
  };
  const auto leadOf = [](std::uint64_t key) { return static_cast<std::size_t>(key >> 48); };
  if (parts <= 1) {
    for (std::uint32_t w = 0; w < words; ++w) keyed[w] = {orderKey(dictionary.word(w)), w};
    std::sort(keyed, keyed + words, before);
  } else {
    std::fill(runStarts, runStarts + kLeadRuns + 1, 0u);
    for (std::uint32_t w = 0; w < words; ++w) ++runStarts[leadOf(orderKey(dictionary.word(w))) + 1];
    for (std::size_t r = 0; r < kLeadRuns; ++r) runStarts[r + 1] += runStarts[r];
    // Each run's next place, counted down from its end.
    for (std::uint32_t w = words; w-- > 0;) {
      const std::uint64_t key = orderKey(dictionary.word(w));
      keyed[--runStarts[leadOf(key) + 1]] = {key, w};
    }
    // runStarts[r + 1] is now where run r begins. A stretch ends where the first run
    // begins that begins at or after its share of the words.
    const auto bound = [&](unsigned part) -> std::uint32_t {
      const std::uint64_t share = std::uint64_t{words} * part / parts;
      const std::uint32_t* at = std::lower_bound(runStarts + 1, runStarts + kLeadRuns + 1, share);
      return at == runStarts + kLeadRuns + 1 ? words : *at;
    };
    runParts(parts, [&](unsigned part) {
      std::sort(keyed + bound(part), keyed + bound(part + 1), before);
    });
  }
  for (std::uint32_t w = 0; w < words; ++w) sorted[w] = keyed[w].word;
}

// The documents split into `parts()` runs of about as many rows each, and a count of
// each word's rows for each run: the rows of a run are counted and placed by one thread,
// which reads those rows alone.
class DocumentRuns {
 public:
  // Threads enough for the rows, but never counts that take more memory than the rows.
  explicit DocumentRuns(const IndexTables& tables)
      : m_tables(tables),
        m_parts(static_cast<unsigned>(std::clamp<std::size_t>(
            std::min<std::size_t>(static_cast<std::size_t>(tables.entryCount()) / kRowsPerThreadMin,
                                  static_cast<std::size_t>(tables.entryCount()) /
                                      std::max<std::size_t>(1, tables.dictionary().size())),
            1, threadsAtMost()))) {}
  // The memory for the counts; false when it is not there, even for one run.
  bool allocate() {
    const std::size_t words = m_tables.dictionary().size();
    while (!m_counts.resizeForOverwrite(words * m_parts)) {
      if (m_parts == 1) return false;
      m_parts = 1;
    }
    const std::int32_t documents = m_tables.rowDocumentCount();
    const auto rows = static_cast<std::size_t>(m_tables.entryCount());
    m_firstDocuments.assign(m_parts + 1, documents + 1);
    m_firstDocuments[0] = 1;
    for (unsigned part = 1; part < m_parts; ++part) {
      // The first document whose rows begin at or after the run's share of the rows.
      std::int32_t low = m_firstDocuments[part - 1];
      std::int32_t high = documents + 1;
      const std::size_t from = rows * part / m_parts;
      while (low < high) {
        const std::int32_t mid = low + (high - low) / 2;
        if (static_cast<std::size_t>(m_tables.documentRows(mid).first) < from)
          low = mid + 1;
        else
          high = mid;
      }
      m_firstDocuments[part] = low;
    }
    return true;
  }
  unsigned parts() const { return m_parts; }
  // The documents first..end-1 of run `part`.
  std::pair<std::int32_t, std::int32_t> documents(unsigned part) const {
    return {m_firstDocuments[part], m_firstDocuments[part + 1]};
  }
  // The count of the words of run `part`, one per word.
  std::uint32_t* counts(unsigned part) {
    return m_counts.data() + std::size_t{part} * m_tables.dictionary().size();
  }

 private:
  const IndexTables& m_tables;
  unsigned m_parts;
  GrowableArray<std::uint32_t> m_counts;
  std::vector<std::int32_t> m_firstDocuments;
};

// Calls `row(document, word)` for each row of the documents of run `part`, in order;
// part 0, on the calling thread, tells `tell` every so many rows.
template <typename Row>
void passRows(const IndexTables& tables, DocumentRuns& runs, unsigned part,
              const std::function<void()>& tell, const Row& row) {
  const std::uint32_t* rowWords = tables.entryWordNumbers();
  const std::int32_t rows = tables.entryCount();
  // The run's count of a word a few rows ahead is asked for now, so that the memory
  // fetches it while this row is counted or placed.
  const std::uint32_t* counts = runs.counts(part);
  const auto [firstDocument, endDocument] = runs.documents(part);
  std::size_t passed = 0;
  for (std::int32_t d = firstDocument; d < endDocument; ++d) {
    const auto [first, end] = tables.documentRows(d);
    for (std::int32_t r = first; r < end; ++r) {
      if (r + kRowsAhead < rows) __builtin_prefetch(counts + rowWords[r + kRowsAhead]);
      row(d, rowWords[r]);
    }
    passed += static_cast<std::size_t>(end - first);
    if (part == 0 && passed >= kRowsBetweenCalls) {
      passed = 0;
      tell();
    }
  }
}

// Each word's rows counted in each run, then turned into where the documents of each run
// begin among the word's, and where each word's documents begin (`starts`, one more
// than the words).
void countDocuments(const IndexTables& tables, DocumentRuns& runs, std::uint32_t* starts,
                    const std::function<void()>& tell) {
  const std::uint32_t words = tables.dictionary().size();
  const unsigned parts = runs.parts();
  runParts(parts, [&](unsigned part) {
    std::uint32_t* counts = runs.counts(part);
    std::fill(counts, counts + words, 0u);
    passRows(tables, runs, part, tell,
             [counts](std::int32_t, std::uint32_t word) { ++counts[word]; });
  });
  tell();
  // The words in runs of their own, each summed on a thread, then placed from the sum of
  // the runs before.
  const auto bound = [words, parts](unsigned run) {
    return static_cast<std::uint32_t>(std::uint64_t{words} * run / parts);
  };
  std::vector<std::uint64_t> sums(parts + 1, 0);
  runParts(parts, [&](unsigned part) {
    std::uint64_t sum = 0;
    for (unsigned run = 0; run < parts; ++run) {
      const std::uint32_t* counts = runs.counts(run);
      for (std::uint32_t w = bound(part); w < bound(part + 1); ++w) sum += counts[w];
    }
    sums[part + 1] = sum;
  });
  for (unsigned part = 0; part < parts; ++part) sums[part + 1] += sums[part];
  runParts(parts, [&](unsigned part) {
    auto at = static_cast<std::uint32_t>(sums[part]);
    for (std::uint32_t w = bound(part); w < bound(part + 1); ++w) {
      starts[w] = at;
      for (unsigned run = 0; run < parts; ++run) {
        std::uint32_t& count = runs.counts(run)[w];
        const std::uint32_t n = count;
        count = at;
        at += n;
      }
    }
  });
  starts[words] = static_cast<std::uint32_t>(sums[parts]);
  tell();
}

// The documents of each word placed from where the documents of each run begin among
// the word's (moved on as they are placed), document by document, so that they come in
// ascending order.
void placeDocuments(const IndexTables& tables, DocumentRuns& runs, std::uint32_t* documentsOfWords,
                    const std::function<void()>& tell) {
  runParts(runs.parts(), [&](unsigned part) {
    std::uint32_t* next = runs.counts(part);
    passRows(tables, runs, part, tell,
             [next, documentsOfWords](std::int32_t d, std::uint32_t word) {
               documentsOfWords[next[word]++] = static_cast<std::uint32_t>(d);
             });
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
  GrowableArray<Keyed> keyed;
  GrowableArray<std::uint32_t> runStarts;
  DocumentRuns runs(tables);
  if (!aids.postingStarts.resizeForOverwrite(static_cast<std::size_t>(words) + 1) ||
      !aids.postingDocuments.resizeForOverwrite(rows) || !keyed.resizeForOverwrite(words) ||
      !aids.sortedWords.resizeForOverwrite(words) || !runs.allocate())
    return false;
  // The words are sorted on several threads when there are many and the memory for the
  // counts of their runs is there.
  unsigned sortParts = std::clamp<unsigned>(words / kWordsPerSortMin, 1, threadsAtMost());
  if (sortParts > 1 && !runStarts.resizeForOverwrite(kLeadRuns + 1)) sortParts = 1;

  // The words are sorted on a thread of their own while the documents of each word are
  // placed.
  std::atomic<bool> sorted = false;
  auto sort = [&] {
    sortWords(dictionary, sortParts, keyed.data(), runStarts.data(), aids.sortedWords.data());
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

  countDocuments(tables, runs, aids.postingStarts.data(), tell);
  placeDocuments(tables, runs, aids.postingDocuments.data(), tell);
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
