// KeptDocuments: the documents of an index before its update, found by path, so that one
// whose file is still as its stamp says keeps its rows instead of being read again. Also
// the stamp of a document's file as the build takes it, before the file is read.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "state/document_stamp.h"
#include "state/index_tables.h"

namespace quillonet {

// What the file at `path` is now (a link followed), with kHeaderSkipped when the build
// passes over its header; all zero when it is no regular file whose facts can be read.
DocumentStamp stampOfFile(const std::string& path, bool skipHeader);

class KeptDocuments {
 public:
  // The stamped documents of `tables`, which must keep their paths and rows (not their
  // dictionary) while this is used. A document whose reader gave up is never kept.
  explicit KeptDocuments(const IndexTables& tables);
  KeptDocuments(const KeptDocuments&) = delete;
  KeptDocuments& operator=(const KeptDocuments&) = delete;

  // The document at `path` whose stamp is `stamp` (read the same way: its header passed
  // over or not), 0 when there is none. Only reads: any thread may ask at once.
  std::int32_t find(std::string_view path, const DocumentStamp& stamp) const;
  const IndexTables& tables() const { return m_tables; }

 private:
  const IndexTables& m_tables;
  // By path, the first such document; apart for the two ways of reading.
  std::unordered_map<std::string_view, std::int32_t> m_byPath[2];
};

}  // namespace quillonet
