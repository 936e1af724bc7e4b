#include "persistence/binary_index_load.h"

#include <new>
#include <string_view>
#include <utility>
#include <vector>

#include "state/search_aids.h"
#include "state/word_dictionary.h"
#include "support/decimal.h"

namespace quillonet {
namespace {

// The least memory a row and a document take once loaded, as for the text file.
constexpr std::uint64_t kRowBytesMin = 8;
constexpr std::uint64_t kDocumentBytesMin = 24;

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
// place in it; their postings into `aids`, which the file holds as a search needs them; the
// numbers of each document's words into `rows`. The whole check has found every count
// right; a file changed since finds no room. False with `load` saying why.
bool loadWords(MappedIndex& index, IndexTables& tables, SearchAids& aids,
               std::vector<std::uint32_t>& rows, const std::vector<std::uint64_t>& firstRows,
               BodyLoad& load) {
  std::vector<std::uint64_t> next(firstRows.begin(), firstRows.end() - 1);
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
      room = room && next[d] < firstRows[d + 1] && aids.postingDocuments.size() < rows.size();
      if (!room) return;
      rows[next[d]++] = word;
      (void)aids.postingDocuments.push(d);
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
    std::vector<std::uint32_t> rows(index.rowCount());
    SearchAids aids;
    if (!firstRowsOf(index, firstRows) || !loadWords(index, tables, aids, rows, firstRows, load)) {
      if (load.problem.empty() && !load.outOfMemory) load.problem = index.problem();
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
  const bool daily = index.rebuildDaily();
  adoptIndex(
      program, std::move(tables),
      IndexSettings{std::string(index.indexedDirectory()),
                    std::string(index.rebuildTime().substr(0, 250)), daily ? "TRUE" : "FALSE"});
  return load;
}

}  // namespace quillonet
