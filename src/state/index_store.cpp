/*
 * Puts the store's capacities in front of its tables: row and document counts are the caller's to
 * check and only asserted, while paths, words and the directory are cut to length.
 */
#include "state/index_store.h"

#include <algorithm>
#include <cassert>

namespace quillonet {

// A negative stop-word capacity counts as 0, which still leaves the unused cell 0.
IndexStore::IndexStore(StoreCapacities capacities)
    : m_capacities(capacities),
      m_stopWords(static_cast<std::size_t>(std::max(capacities.stopWords, 0)) + 1, WordCell{}) {}

void IndexStore::resetForBuild() { m_tables = IndexTables(); }

bool IndexStore::registerDocument(std::string_view path) {
  assert(documentCount() < m_capacities.documents);
  return m_tables.registerDocument(path.substr(0, m_capacities.pathLength));
}

bool IndexStore::appendEntry(std::string_view word) {
  assert(entryCount() < m_capacities.entries);
  return m_tables.appendEntry(word.substr(0, WORD_BYTES_MAX));
}

bool IndexStore::appendEntryNumbers(const std::uint32_t* numbers, std::size_t count) {
  // Widened before adding, so that the sum cannot overflow 32 bits.
  assert(static_cast<std::size_t>(entryCount()) + count <=
         static_cast<std::size_t>(m_capacities.entries));
  return m_tables.appendEntryNumbers(numbers, count);
}

void IndexStore::setIndexedDirectory(std::string_view directory) {
  m_indexedDirectory.assign(directory.substr(0, m_capacities.directoryLength));
}

}  // namespace quillonet
