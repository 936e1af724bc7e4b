// KeptDocuments: the documents of an index before its update, found by path, so that one
// whose file is still as its stamp says keeps its rows instead of being read again. Also
// the stamp of a document's file as the build takes it, before the file is read.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "persistence/mapped_index.h"
#include "platform/directory_listing.h"
#include "state/document_stamp.h"
#include "state/index_tables.h"

namespace quillonet {

// What the file at `path` is now (a link followed), with kHeaderSkipped when the build
// passes over its header; all zero when it is no regular file whose facts can be read.
DocumentStamp stampOfFile(const std::string& path, bool skipHeader);
// Whether the entry at `path` is a document (isDocumentEntry of tree_walk.h), with its
// stamp in `stamp`, all zero when it is no regular file: one look at a regular file.
bool isStampedDocument(const std::string& path, bool skipHeader, DocumentStamp& stamp);
// The same of an entry of `listing`, the directory `directory` read: looked at through
// the open directory when `path` is one of its own entries.
bool isStampedDocument(const platform::DirectoryListing& listing, const std::string& directory,
                       const std::string& path, bool skipHeader, DocumentStamp& stamp);

class KeptDocuments {
 public:
  // The stamped documents of `tables`, which must keep their paths and rows (not their
  // dictionary) while this is used. A document whose reader gave up is never kept.
  explicit KeptDocuments(const IndexTables& tables);
  // The same of the binary file `file`, which must stay open while this is used; its
  // documents' rows stay in it. sound() is false when its records are damaged.
  explicit KeptDocuments(MappedIndex& file);
  KeptDocuments(const KeptDocuments&) = delete;
  KeptDocuments& operator=(const KeptDocuments&) = delete;

  // The document at `path` whose stamp is `stamp` (read the same way: its header passed
  // over or not), 0 when there is none. Only reads: any thread may ask at once.
  std::int32_t find(std::string_view path, const DocumentStamp& stamp) const;
  // The tables whose rows the documents keep; nullptr when they stay in a file.
  const IndexTables* tables() const { return m_tables; }
  bool sound() const { return m_sound; }
  // The documents of the index they come from.
  std::int32_t documentCount() const { return static_cast<std::int32_t>(m_stamps.size()) - 1; }

 private:
  void add(std::int32_t d, std::string_view path, const DocumentStamp& stamp);

  const IndexTables* m_tables = nullptr;
  bool m_sound = true;
  // By document, from 1.
  std::vector<DocumentStamp> m_stamps;
  // By path, the first such document; apart for the two ways of reading.
  std::unordered_map<std::string_view, std::int32_t> m_byPath[2];
};

}  // namespace quillonet
