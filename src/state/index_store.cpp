#include "state/index_store.h"

#include <cassert>
#include <cstdio>
#include <cstdlib>

#include "platform/zeroed_memory.h"

namespace quillonet {
namespace {

template <typename T>
std::size_t bytesOfRows(std::int32_t capacity) {
  return (static_cast<std::size_t>(capacity) + 1) * sizeof(T);
}

// Zero pages that the system commits on first touch, so that a full-size store costs
// only the rows an index really uses.
template <typename T>
T* allocateRows(std::int32_t capacity, const char* what) {
  const std::size_t rows = static_cast<std::size_t>(capacity) + 1;
  void* memory = platform::allocateZeroedPages(bytesOfRows<T>(capacity));
  if (memory == nullptr) {
    (void)std::fprintf(stderr,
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
  platform::freeZeroedPages(m_entryWords, bytesOfRows<WordCell>(m_capacities.entries));
  platform::freeZeroedPages(m_entryDocuments, bytesOfRows<std::int32_t>(m_capacities.entries));
  platform::freeZeroedPages(m_documentPaths, bytesOfRows<PathCell>(m_capacities.documents));
  platform::freeZeroedPages(m_stopWords, bytesOfRows<WordCell>(m_capacities.stopWords));
}

void IndexStore::resetForBuild() {
  documentCount = 0;
  entryCount = 0;
}

void IndexStore::registerDocument(std::string_view path) {
  assert(documentCount < m_capacities.documents);
  ++documentCount;
  m_documentPaths[documentCount].assign(path);
}

void IndexStore::appendEntry(std::string_view word) {
  assert(entryCount < m_capacities.entries);
  ++entryCount;
  m_entryWords[entryCount].assign(word);
  m_entryDocuments[entryCount] = documentCount;
}

}  // namespace quillonet
