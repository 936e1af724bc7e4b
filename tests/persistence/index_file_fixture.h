// Stores built by hand and whole-store snapshots for the index file tests.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "state/index_store.h"

namespace quillonet::testing {

// Small tables, so that counts past the capacities are quick to write.
inline constexpr StoreCapacities kSmallTables{20, 5, 5};

// The worked example: the index of C:\NOTES with one document of the words HELLO and
// WORLD, daily rebuild at 07:30 switched off.
inline const std::string kWorkedExample =
    "10\r\n2\r\n1\r\nC:\\NOTES\r\n07:30\r\nFALSE\r\n"
    "HELLO\r\n1\r\nWORLD\r\n1\r\nC:\\NOTES\\GREETING.TXT\r\n";

struct HandIndex {
  std::string directory;
  std::string time;
  bool enabled = false;
  std::vector<std::pair<std::string, std::int32_t>> entries;
  std::vector<std::string> paths;
};

// Puts the index into the store's tables and settings, as a build or a load would.
// The rows' document numbers never decrease.
inline void putIntoStore(const HandIndex& index, IndexStore& store) {
  IndexTables tables;
  for (const auto& [word, document] : index.entries) tables.appendLoadedEntry(word, document);
  tables.finishLoadedRows(static_cast<std::int32_t>(index.paths.size()));
  for (const std::string& path : index.paths) tables.appendLoadedPath(path);
  store.replaceTables(std::move(tables));
  store.setIndexedDirectory(index.directory);
  store.autoBuildTime = index.time;
  store.autoBuildEnabled = index.enabled;
}

// Everything of the store as one text, every row of every table included, so that two
// snapshots differ when anything changed.
inline std::string snapshot(const IndexStore& store) {
  std::string s;
  auto field = [&s](std::string_view name, std::string_view value) {
    s.append(name).append("=").append(value).append("\n");
  };
  field("entries", std::to_string(store.entryCount()));
  field("documents", std::to_string(store.documentCount()));
  field("directory", store.indexedDirectory());
  field("time", store.autoBuildTime);
  field("enabled", store.autoBuildEnabled ? "1" : "0");
  field("modified", store.dataModified ? "1" : "0");
  field("present", store.indexPresent ? "1" : "0");
  field("fileDirectory", store.indexFileDirectory);
  field("fileName", store.indexFileName);
  for (std::int32_t i = 1; i <= store.entryCount(); ++i)
    field(store.entryWord(i), std::to_string(store.entryDocument(i)));
  for (std::int32_t d = 1; d <= store.documentCount(); ++d) field("path", store.documentPath(d));
  return s;
}

}  // namespace quillonet::testing
