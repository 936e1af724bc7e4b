/*
 * Keeps the index in flat tables of fixed capacity: one row per document, and one row per entry
 * split over two parallel arrays, the word and the number of its document. A document is
 * registered first; the entries appended after it take its number.
 */
#include "core/index_store.h"

#include <cassert>
#include <cstdio>
#include <cstdlib>

namespace quillonet {
namespace {

// calloc of a large block maps zero pages that the system commits on first touch, so a
// full-size store costs only the rows an index really uses.
template <typename T>
T* allocateRows(std::int32_t capacity, const char* what) {
  // Rows are numbered from 1, so a capacity of 3 needs 4 rows, 0 to 3.
  const std::size_t rows = static_cast<std::size_t>(capacity) + 1;
  void* memory = std::calloc(rows, sizeof(T));
  if (memory == nullptr) {
    std::fprintf(stderr,
                 "quillonet: out of memory: cannot allocate the %s table (%zu MB); "
                 "the program cannot start.\n",
                 what, rows * sizeof(T) / (1024 * 1024) + 1);
    std::exit(1);
  }
  return static_cast<T*>(memory);
}

}  // namespace

IndexStore::IndexStore(StoreCapacities capacities) : m_capacities(capacities) {
  m_entryWords = allocateRows<WordCell>(capacities.entries, "entry word");
  m_entryDocuments = allocateRows<std::int32_t>(capacities.entries, "entry document");
  m_documentPaths = allocateRows<PathCell>(capacities.documents, "document");
  m_stopWords = allocateRows<WordCell>(capacities.stopWords, "stop word");
}

IndexStore::~IndexStore() {
  std::free(m_entryWords);
  std::free(m_entryDocuments);
  std::free(m_documentPaths);
  std::free(m_stopWords);
}

// Only the counts return to 0: old rows stay in memory until overwritten, and the stop words are
// kept.
void IndexStore::resetForBuild() {
  documentCount = 0;
  entryCount = 0;
}

// The caller makes sure beforehand that a row is free.
void IndexStore::registerDocument(std::string_view path) {
  assert(documentCount < m_capacities.documents);
  ++documentCount;
  m_documentPaths[documentCount].assign(path);
}

void IndexStore::appendEntry(std::string_view word) {
  assert(entryCount < m_capacities.entries);
  ++entryCount;
  m_entryWords[entryCount].assign(word);
  // After the second registerDocument since a reset, this stores 2.
  m_entryDocuments[entryCount] = documentCount;
}

}  // namespace quillonet
