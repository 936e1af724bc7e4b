#include "persistence/binary_index_load.h"

#include <new>
#include <string_view>
#include <utility>
#include <vector>

#include "search_aids/make_search_aids.h"
#include "support/decimal.h"

namespace quillonet {
namespace {

// The least memory a row and a document take once loaded, as for the text file.
constexpr std::uint64_t kRowBytesMin = 8;
constexpr std::uint64_t kDocumentBytesMin = 24;
// The rows are handed to the tables this many at a time.
constexpr std::size_t kBatch = 4096;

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

// The words of the dictionary in order, and for each document the numbers of its words,
// document 1's first. The whole check has found every count right.
bool gatherRows(MappedIndex& index, BodyLoad& load, std::string& text,
                std::vector<std::size_t>& ends, std::vector<std::uint32_t>& rows,
                std::vector<std::uint64_t>& firstRows) {
  const std::uint64_t documents = index.documentCount();
  firstRows.assign(documents + 2, 0);
  for (std::uint64_t d = 1; d <= documents; ++d) {
    std::string_view path;
    std::uint32_t count = 0;
    if (!index.document(d, path, count)) return false;
    firstRows[d + 1] = firstRows[d] + count;
  }
  rows.assign(index.rowCount(), 0);
  std::vector<std::uint64_t> next(firstRows.begin(), firstRows.end() - 1);
  MappedIndex::Cursor cursor;
  if (!index.seek({}, cursor)) return false;
  for (std::uint32_t word = 0; !cursor.atEnd(); ++word) {
    text += cursor.word().text;
    ends.push_back(text.size());
    // The check has counted each document's rows; a file changed since finds no room.
    bool room = true;
    if (!index.postings(cursor.word(), [&](std::uint32_t d) {
          if (next[d] < firstRows[d + 1]) {
            rows[next[d]++] = word;
          } else {
            room = false;
          }
        }))
      return false;
    if (!room) {
      load.problem = "the file changed while it was read";
      return false;
    }
    if (!index.next(cursor)) return false;
  }
  return true;
}

// The rows and paths into `tables`; false without the memory for them.
bool fillTables(MappedIndex& index, const StoreCapacities& capacities, const std::string& text,
                const std::vector<std::size_t>& ends, const std::vector<std::uint32_t>& rows,
                const std::vector<std::uint64_t>& firstRows, IndexTables& tables) {
  std::vector<std::string_view> words;
  std::vector<std::int32_t> documents;
  words.reserve(kBatch);
  documents.reserve(kBatch);
  const auto flush = [&] {
    const bool ok = tables.appendLoadedEntries(words.data(), documents.data(), words.size());
    words.clear();
    documents.clear();
    return ok;
  };
  for (std::uint64_t d = 1; d <= index.documentCount(); ++d) {
    for (std::uint64_t r = firstRows[d]; r < firstRows[d + 1]; ++r) {
      const std::uint32_t w = rows[r];
      const std::size_t begin = w == 0 ? 0 : ends[w - 1];
      words.emplace_back(text.data() + begin, ends[w] - begin);
      documents.push_back(static_cast<std::int32_t>(d));
      if (words.size() == kBatch && !flush()) return false;
    }
  }
  if (!words.empty() && !flush()) return false;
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
    std::string text;
    std::vector<std::size_t> ends;
    std::vector<std::uint32_t> rows;
    std::vector<std::uint64_t> firstRows;
    if (!gatherRows(index, load, text, ends, rows, firstRows)) {
      if (load.problem.empty()) load.problem = index.problem();
      return load;
    }
    if (!fillTables(index, program.store.capacities(), text, ends, rows, firstRows, tables)) {
      load.outOfMemory = true;
      return load;
    }
  } catch (const std::bad_alloc&) {
    load.outOfMemory = true;
    return load;
  }
  prepareSearch(tables, alive);
  const bool daily = index.rebuildDaily();
  adoptIndex(
      program, std::move(tables),
      IndexSettings{std::string(index.indexedDirectory()),
                    std::string(index.rebuildTime().substr(0, 250)), daily ? "TRUE" : "FALSE"});
  return load;
}

}  // namespace quillonet
