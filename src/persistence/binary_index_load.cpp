#include "persistence/binary_index_load.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "persistence/binary_index_format.h"
#include "state/search_aids.h"
#include "state/word_dictionary.h"
#include "support/decimal.h"

namespace quillonet {
namespace {

// The least memory a row and a document take once loaded, as for the text file.
constexpr std::uint64_t kRowBytesMin = 8;
constexpr std::uint64_t kDocumentBytesMin = 24;

// The rows of a load are placed on at most this many threads.
constexpr unsigned kPlacingThreadsMax = 8;

std::string number(std::uint64_t value) { return decimal(static_cast<std::int64_t>(value)); }

}  // namespace

std::string countsProblem(const MappedIndex& index, const StoreCapacities& capacities,
                          std::uint64_t memoryBytes) {
  const std::uint64_t rows = index.rowCount();
  const std::uint64_t documents = index.documentCount();
  if (rows > static_cast<std::uint64_t>(capacities.entries))
    return "its " + number(rows) + " rows are more than the index holds (" +
           number(static_cast<std::uint64_t>(capacities.entries)) + ")";
  if (documents > static_cast<std::uint64_t>(capacities.documents))
    return "its " + number(documents) + " documents are more than the index holds (" +
           number(static_cast<std::uint64_t>(capacities.documents)) + ")";
  if (rows > memoryBytes / kRowBytesMin ||
      documents > (memoryBytes - rows * kRowBytesMin) / kDocumentBytesMin)
    return "its counts are more than the computer's memory could hold";
  return {};
}

namespace {

// Where each document's rows begin among all rows, document 1's first (one more than the
// documents, the last the number of rows).
bool firstRowsOf(MappedIndex& index, std::vector<std::uint64_t>& firstRows) {
  firstRows.assign(index.documentCount() + 2, 0);
  for (std::uint64_t d = 1; d <= index.documentCount(); ++d) {
    std::string_view path;
    std::uint32_t count = 0;
    if (!index.document(d, path, count)) return false;
    firstRows[d + 1] = firstRows[d] + count;
  }
  return true;
}

// The words of the dictionary into `tables` in their order, so that a word's number is its
// place in it, and their postings into `aids`, which the file holds as a search needs them.
// The whole check has found every count right; a file changed since finds no room. False
// with `load` saying why.
bool loadWords(MappedIndex& index, IndexTables& tables, SearchAids& aids, BodyLoad& load) {
  if (!aids.postingStarts.reserve(index.wordCount() + 1) ||
      !aids.postingDocuments.reserve(index.rowCount()) ||
      !aids.sortedWords.reserve(index.wordCount())) {
    load.outOfMemory = true;
    return false;
  }
  MappedIndex::Cursor cursor;
  if (!index.seek({}, cursor)) return false;
  bool room = true;
  for (std::uint32_t word = 0; !cursor.atEnd(); ++word) {
    const std::uint32_t number = tables.appendLoadedWord(cursor.word().text);
    if (number != word) {
      load.outOfMemory = number == WordDictionary::kNone;
      if (!load.outOfMemory) load.problem = "the file changed while it was read";
      return false;
    }
    (void)aids.postingStarts.push(static_cast<std::uint32_t>(aids.postingDocuments.size()));
    (void)aids.sortedWords.push(word);
    const bool sound = index.postings(cursor.word(), [&](std::uint32_t d) {
      room = room && aids.postingDocuments.size() < index.rowCount();
      if (room) (void)aids.postingDocuments.push(d);
    });
    if (!sound) return false;
    if (!room) {
      load.problem = "the file changed while it was read";
      return false;
    }
    if (!index.next(cursor)) return false;
  }
  (void)aids.postingStarts.push(static_cast<std::uint32_t>(aids.postingDocuments.size()));
  return true;
}

// The numbers of the words of documents first..end-1 into their places in `rows`, from the
// postings of every word: each document's rows in the order of the words. False when a
// document has more rows than its record says.
bool placeRowsOf(const SearchAids& aids, const std::vector<std::uint64_t>& firstRows,
                 std::uint32_t first, std::uint32_t end, std::vector<std::uint32_t>& rows) {
  std::vector<std::uint64_t> next(firstRows.begin() + first, firstRows.begin() + end);
  const std::uint32_t* documents = aids.postingDocuments.data();
  for (std::uint32_t word = 0; word + 1 < aids.postingStarts.size(); ++word) {
    const std::uint32_t* from = documents + aids.postingStarts.data()[word];
    const std::uint32_t* to = documents + aids.postingStarts.data()[word + 1];
    for (const std::uint32_t* d = std::lower_bound(from, to, first); d != to && *d < end; ++d) {
      std::uint64_t& at = next[*d - first];
      if (at >= firstRows[*d + 1]) return false;
      rows[at++] = word;
    }
  }
  return true;
}

// The same for every document, the documents shared out among threads by their rows, so
// that each thread writes one stretch of `rows`.
bool placeRows(const SearchAids& aids, const std::vector<std::uint64_t>& firstRows,
               std::uint32_t documents, std::vector<std::uint32_t>& rows) {
  const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, kPlacingThreadsMax);
  std::vector<std::uint32_t> bounds{1};
  for (unsigned t = 1; t < threads; ++t) {
    const std::uint64_t wanted = rows.size() * t / threads;
    const auto at =
        std::lower_bound(firstRows.begin() + 1, firstRows.begin() + documents + 1, wanted);
    bounds.push_back(std::max(bounds.back(), static_cast<std::uint32_t>(at - firstRows.begin())));
  }
  bounds.push_back(documents + 1);
  std::vector<std::uint8_t> placed(threads, 0);
  {
    std::vector<std::jthread> workers;
    for (unsigned t = 0; t < threads; ++t) {
      const auto work = [&, t] {
        placed[t] = placeRowsOf(aids, firstRows, bounds[t], bounds[t + 1], rows) ? 1 : 0;
      };
      try {
        workers.emplace_back(work);
      } catch (const std::system_error&) {
        work();
      }
    }
  }
  return std::find(placed.begin(), placed.end(), 0) == placed.end();
}

// The rows and paths into `tables`; false without the memory for them.
bool fillTables(MappedIndex& index, const StoreCapacities& capacities,
                const std::vector<std::uint32_t>& rows, const std::vector<std::uint64_t>& firstRows,
                IndexTables& tables) {
  for (std::uint64_t d = 1; d <= index.documentCount(); ++d) {
    if (!tables.appendLoadedNumbers(static_cast<std::int32_t>(d), rows.data() + firstRows[d],
                                    firstRows[d + 1] - firstRows[d]))
      return false;
  }
  if (!tables.finishLoadedRows(static_cast<std::int32_t>(index.documentCount()))) return false;
  for (std::uint64_t d = 1; d <= index.documentCount(); ++d) {
    std::string_view path;
    std::uint32_t count = 0;
    (void)index.document(d, path, count);
    if (!tables.appendLoadedPath(path.substr(0, capacities.pathLength))) return false;
  }
  if (index.version() == binary_index::kVersionUnstamped) return true;
  for (std::uint64_t d = 1; d <= index.documentCount(); ++d) {
    const DocumentStamp stamp = index.documentStamp(d);
    if (stamp.recorded() && !tables.setDocumentStamp(static_cast<std::int32_t>(d), stamp))
      return false;
  }
  return true;
}

}  // namespace

BodyLoad loadBinaryIndex(Program& program, MappedIndex& index, std::uint64_t memoryBytes,
                         const std::function<void()>& alive) {
  BodyLoad load;
  load.problem = index.check();
  if (load.problem.empty())
    load.problem = countsProblem(index, program.store.capacities(), memoryBytes);
  if (!load.problem.empty()) return load;
  IndexTables tables;
  try {
    std::vector<std::uint64_t> firstRows;
    SearchAids aids;
    if (!firstRowsOf(index, firstRows) || !loadWords(index, tables, aids, load)) {
      if (load.problem.empty() && !load.outOfMemory) load.problem = index.problem();
      return load;
    }
    std::vector<std::uint32_t> rows(index.rowCount());
    if (!placeRows(aids, firstRows, static_cast<std::uint32_t>(index.documentCount()), rows)) {
      load.problem = "the file changed while it was read";
      return load;
    }
    if (!fillTables(index, program.store.capacities(), rows, firstRows, tables)) {
      load.outOfMemory = true;
      return load;
    }
    // The file's postings are the search aids of its rows, ready made.
    tables.adoptSearchAids(std::move(aids));
  } catch (const std::bad_alloc&) {
    load.outOfMemory = true;
    return load;
  }
  if (alive) alive();
  IndexScope scope;
  try {
    scope = index.scope();
  } catch (const std::bad_alloc&) {
    load.outOfMemory = true;
    return load;
  }
  const bool daily = index.rebuildDaily();
  adoptIndex(
      program, std::move(tables),
      IndexSettings{std::string(index.indexedDirectory()),
                    std::string(index.rebuildTime().substr(0, 250)), daily ? "TRUE" : "FALSE"});
  program.store.scope = std::move(scope);
  program.store.shapeChecksum = index.shapeChecksum();
  return load;
}

}  // namespace quillonet
