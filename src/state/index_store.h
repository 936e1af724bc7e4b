// IndexStore: the one in-memory index with the settings that travel with it in an index
// file. Its rows live in IndexTables, which grow with what they hold up to the store's
// capacities: the large ones by default, the classic fixed ones when asked for.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "state/index_scope.h"
#include "state/index_tables.h"
#include "support/bounded_string.h"
#include "support/compatibility.h"

namespace quillonet {

// The classic capacities.
inline constexpr std::int32_t ENTRY_CAPACITY = 5'000'000;
inline constexpr std::int32_t DOCUMENT_CAPACITY = 50'000;
inline constexpr std::int32_t STOP_WORD_CAPACITY = 5'000;
inline constexpr std::size_t WORD_LENGTH_MAX = 30;
inline constexpr std::size_t WORD_LENGTH_MIN = 3;
inline constexpr std::size_t DOCUMENT_PATH_MAX = 160;
// The classic cut of the indexed directory and of the settings lines of an index file.
inline constexpr std::size_t kClassicDirectoryMax = 250;
// The large capacities: at least this many rows and documents, paths and the indexed
// directory as long as the file system allows.
inline constexpr std::int32_t kLargeEntryCapacity = 500'000'000;
inline constexpr std::int32_t kLargeDocumentCapacity = 20'000'000;
inline constexpr std::size_t kLargePathMax = 4096;
// Part of the index file format and of the two list files: the first line of each
// holds it, and files written by every earlier version depend on it.
inline constexpr std::int32_t FORMAT_VERSION = 10;

using WordCell = TextCell<WORD_LENGTH_MAX>;

// Capacities of one store: the classic ones unless made otherwise. Tests may ask for
// smaller tables to reach the limits quickly.
struct StoreCapacities {
  std::int32_t entries = ENTRY_CAPACITY;
  std::int32_t documents = DOCUMENT_CAPACITY;
  std::int32_t stopWords = STOP_WORD_CAPACITY;
  // A document's path keeps this many characters.
  std::size_t pathLength = DOCUMENT_PATH_MAX;
  // The indexed directory keeps this many characters.
  std::size_t directoryLength = kClassicDirectoryMax;

  static constexpr StoreCapacities classic() { return {}; }
  static constexpr StoreCapacities large() {
    return {kLargeEntryCapacity, kLargeDocumentCapacity, STOP_WORD_CAPACITY, kLargePathMax,
            kLargePathMax};
  }
  static constexpr StoreCapacities of(const Compatibility& compatibility) {
    return compatibility.classicCapacity ? classic() : large();
  }
};

class IndexStore {
 public:
  explicit IndexStore(StoreCapacities capacities = {});
  IndexStore(const IndexStore&) = delete;
  IndexStore& operator=(const IndexStore&) = delete;

  const StoreCapacities& capacities() const { return m_capacities; }

  std::int32_t entryCount() const { return m_tables.entryCount(); }
  std::int32_t documentCount() const { return m_tables.documentCount(); }
  // Row i (1..entryCount()) and document d (1..documentCount()).
  std::string_view entryWord(std::int32_t i) const { return m_tables.entryWord(i); }
  std::int32_t entryDocument(std::int32_t i) const { return m_tables.entryDocument(i); }
  std::string_view documentPath(std::int32_t d) const { return m_tables.documentPath(d); }
  const IndexTables& tables() const { return m_tables; }
  DocumentStamp documentStamp(std::int32_t d) const { return m_tables.documentStamp(d); }
  // Requires a document d; false without the memory.
  bool setDocumentStamp(std::int32_t d, const DocumentStamp& stamp) {
    return m_tables.setDocumentStamp(d, stamp);
  }

  WordCell& stopWord(std::int32_t i) { return m_stopWords[static_cast<std::size_t>(i)]; }
  const WordCell& stopWord(std::int32_t i) const {
    return m_stopWords[static_cast<std::size_t>(i)];
  }

  // Every row and document is gone and their memory given back.
  void resetForBuild();
  // Requires documentCount() < capacities().documents. Stores the first
  // capacities().pathLength characters of `path` as the next document, which becomes
  // the current document. False when the memory for it is not there.
  bool registerDocument(std::string_view path);
  // Requires a document. The current document and its rows go: the one before is the
  // current document again.
  void dropLastDocument() { m_tables.dropLastDocument(); }
  // Requires entryCount() < capacities().entries and a document. Appends (word, the
  // current document). False when the memory for it is not there.
  bool appendEntry(std::string_view word);
  // Requires entryCount() + count <= capacities().entries and numbers of words in the
  // dictionary. Appends the rows (word, documentCount()) in order; false when the
  // memory for them was not there (nothing is appended).
  bool appendEntryNumbers(const std::uint32_t* numbers, std::size_t count);
  // A build on several threads: see IndexTables::shareDictionary.
  SharedWordDictionary& shareDictionary() { return m_tables.shareDictionary(); }
  void endSharing() { m_tables.endSharing(); }
  // The search aids of the rows leave and come back (see IndexTables::takeSearchAids).
  SearchAids takeSearchAids() { return m_tables.takeSearchAids(); }
  void adoptSearchAids(SearchAids&& aids) { m_tables.adoptSearchAids(std::move(aids)); }
  // The rows of a load take the place of the store's.
  void replaceTables(IndexTables&& tables) { m_tables = std::move(tables); }
  // The rows leave the store, which is empty afterwards: a build keeps the index it
  // replaces this way until it has finished.
  IndexTables takeTables() { return std::exchange(m_tables, IndexTables()); }
  // An update's new rows keep the word numbers of `before`'s (IndexTables::takeDictionaryOf).
  void takeDictionaryOf(IndexTables& before) { m_tables.takeDictionaryOf(before); }
  void giveDictionaryBack(IndexTables& before) { m_tables.giveDictionaryBack(before); }

  // The indexed directory is held with at most capacities().directoryLength characters.
  const std::string& indexedDirectory() const { return m_indexedDirectory; }
  void setIndexedDirectory(std::string_view directory);

  std::int32_t stopWordCount = 0;
  Text250 autoBuildTime;
  bool autoBuildEnabled = false;
  // The index file in use: its directory and its name without the extension, each held
  // whole up to the longest path the program holds (support/path_capacity.h).
  std::string indexFileDirectory;
  std::string indexFileName;
  bool dataModified = false;
  bool indexPresent = false;
  // What the index's build walked, and a checksum of what else shaped its rows (the stop
  // words, the patterns, how documents were read); 0 when not known.
  IndexScope scope;
  std::uint64_t shapeChecksum = 0;

 private:
  StoreCapacities m_capacities;
  IndexTables m_tables;
  std::vector<WordCell> m_stopWords;  // capacity + 1 cells; cell 0 unused
  std::string m_indexedDirectory;
};

}  // namespace quillonet
