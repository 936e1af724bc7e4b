// IndexStore: the one in-memory index with the settings that travel with it in an index
// file. Fixed-capacity tables of fixed-width rows, numbered from 1, each with a counter
// of the rows in use; allocated once, zero-filled, and never resized or cleared.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "support/bounded_string.h"

namespace quillonet {

inline constexpr std::int32_t ENTRY_CAPACITY = 5'000'000;
inline constexpr std::int32_t DOCUMENT_CAPACITY = 50'000;
inline constexpr std::int32_t STOP_WORD_CAPACITY = 5'000;
inline constexpr std::size_t WORD_LENGTH_MAX = 30;
inline constexpr std::size_t WORD_LENGTH_MIN = 3;
inline constexpr std::size_t DOCUMENT_PATH_MAX = 160;
// Part of the index file format and of the two list files: the first line of each
// holds it, and files written by every earlier version depend on it.
inline constexpr std::int32_t FORMAT_VERSION = 10;

using WordCell = TextCell<WORD_LENGTH_MAX>;
using PathCell = TextCell<DOCUMENT_PATH_MAX>;

// Capacities of one store. The program always uses the full ones; tests may ask for
// smaller tables to reach the limits quickly.
struct StoreCapacities {
  std::int32_t entries = ENTRY_CAPACITY;
  std::int32_t documents = DOCUMENT_CAPACITY;
  std::int32_t stopWords = STOP_WORD_CAPACITY;
};

class IndexStore {
 public:
  // Allocates the tables. When the system cannot provide them, writes a clear message
  // to standard error and ends the process with exit code 1.
  explicit IndexStore(StoreCapacities capacities = {});
  IndexStore(const IndexStore&) = delete;
  IndexStore& operator=(const IndexStore&) = delete;
  ~IndexStore();

  const StoreCapacities& capacities() const { return m_capacities; }

  // Row i (1-based) of each table. Rows above the counters may hold rows of an
  // earlier index; no reader looks at them.
  WordCell& entryWord(std::int32_t i) { return m_entryWords[i]; }
  const WordCell& entryWord(std::int32_t i) const { return m_entryWords[i]; }
  std::int32_t& entryDocument(std::int32_t i) { return m_entryDocuments[i]; }
  std::int32_t entryDocument(std::int32_t i) const { return m_entryDocuments[i]; }
  PathCell& documentPath(std::int32_t d) { return m_documentPaths[d]; }
  const PathCell& documentPath(std::int32_t d) const { return m_documentPaths[d]; }
  WordCell& stopWord(std::int32_t i) { return m_stopWords[i]; }
  const WordCell& stopWord(std::int32_t i) const { return m_stopWords[i]; }

  // The columns themselves, row 1 first, for passes over many rows.
  const WordCell* entryWords() const { return m_entryWords + 1; }
  const std::int32_t* entryDocuments() const { return m_entryDocuments + 1; }

  // documentCount and entryCount become 0; the cells are left as they are.
  void resetForBuild();
  // Requires documentCount < capacities().documents. Stores the first 160 characters of
  // `path` as the next document, which becomes the current document.
  void registerDocument(std::string_view path);
  // Requires entryCount < capacities().entries. Appends (word, documentCount).
  void appendEntry(std::string_view word);

  std::int32_t entryCount = 0;
  std::int32_t documentCount = 0;
  std::int32_t stopWordCount = 0;
  Text250 indexedDirectory;
  Text250 autoBuildTime;
  bool autoBuildEnabled = false;
  Text250 indexFileDirectory;
  Text250 indexFileName;
  bool dataModified = false;
  bool indexPresent = false;

 private:
  StoreCapacities m_capacities;
  WordCell* m_entryWords = nullptr;  // capacity + 1 cells; cell 0 unused
  std::int32_t* m_entryDocuments = nullptr;
  PathCell* m_documentPaths = nullptr;
  WordCell* m_stopWords = nullptr;
};

}  // namespace quillonet
