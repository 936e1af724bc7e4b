/*
 * Takes stamps of files and matches them against the documents of an earlier index. Both
 * constructors number documents from 1 and pass each through add, which drops those that cannot be
 * kept; find then returns a number only when path, header mode and stamp all agree. The path maps
 * hold views, so the tables or mapped file given to the constructor must outlive this object.
 */
#include "core/kept_documents.h"

#include "core/tree_walk.h"
#include "platform/file_identity.h"

namespace quillonet {

namespace {

DocumentStamp stampOf(const platform::FileIdentity& identity, bool skipHeader) {
  DocumentStamp stamp;
  stamp.size = identity.size;
  stamp.modifiedNanoseconds = identity.modifiedNanoseconds;
  stamp.changedNanoseconds = identity.changedNanoseconds;
  stamp.device = identity.device;
  stamp.inode = identity.inode;
  if (skipHeader) stamp.flags |= DocumentStamp::kHeaderSkipped;
  return stamp;
}

}  // namespace

DocumentStamp stampOfFile(const std::string& path, bool skipHeader) {
  platform::FileIdentity identity;
  if (!platform::identifyFile(path, identity)) return {};
  return stampOf(identity, skipHeader);
}

bool isStampedDocument(const platform::DirectoryListing& listing, const std::string& directory,
                       const std::string& path, bool skipHeader, DocumentStamp& stamp) {
  // True for a direct entry: with directory "/a", "/a/b.txt" qualifies, while "/a/b/c.txt" has a
  // further '/' and is looked up by its full path instead.
  const bool own = path.size() > directory.size() + 1 &&
                   path.find('/', directory.size() + 1) == std::string::npos;
  platform::FileIdentity identity;
  if (!own || !listing.identify(path.substr(directory.size() + 1), identity))
    return isStampedDocument(path, skipHeader, stamp);
  stamp = stampOf(identity, skipHeader);
  return storablePath(path);
}

bool isStampedDocument(const std::string& path, bool skipHeader, DocumentStamp& stamp) {
  // An unrecorded stamp does not rule the entry out: its attributes decide, and find later answers
  // 0 for it, so it is read again.
  stamp = stampOfFile(path, skipHeader);
  // A regular file, or a link to one, has attributes that make it a document.
  if (stamp.recorded()) return storablePath(path);
  return isDocumentEntry(path);
}

KeptDocuments::KeptDocuments(const IndexTables& tables) : m_tables(&tables) {
  // The extra slot lets document numbers index the vector directly; slot 0 stays unused and
  // documentCount() subtracts it.
  m_stamps.resize(static_cast<std::size_t>(tables.documentCount()) + 1);
  for (std::int32_t d = 1; d <= tables.documentCount(); ++d)
    add(d, tables.documentPath(d), tables.documentStamp(d));
}

KeptDocuments::KeptDocuments(MappedIndex& file) {
  m_stamps.resize(file.documentCount() + 1);
  for (std::uint64_t d = 1; d <= file.documentCount(); ++d) {
    std::string_view path;
    std::uint32_t rows = 0;
    if (!file.document(d, path, rows)) {
      // Documents added before the damaged record stay findable, so sound() has to be checked
      // before find is used.
      m_sound = false;
      return;
    }
    add(static_cast<std::int32_t>(d), path, file.documentStamp(d));
  }
}

void KeptDocuments::add(std::int32_t d, std::string_view path, const DocumentStamp& stamp) {
  if (!stamp.recorded() || (stamp.flags & DocumentStamp::kContentUnread) != 0) return;
  m_stamps[static_cast<std::size_t>(d)] = stamp;
  const bool skipped = (stamp.flags & DocumentStamp::kHeaderSkipped) != 0;
  // emplace leaves an existing entry alone, so of two documents with one path and header mode the
  // lower number is found.
  m_byPath[skipped ? 1 : 0].emplace(path, d);
}

std::int32_t KeptDocuments::find(std::string_view path, const DocumentStamp& stamp) const {
  if (!stamp.recorded()) return 0;
  const bool skipped = (stamp.flags & DocumentStamp::kHeaderSkipped) != 0;
  const auto& byPath = m_byPath[skipped ? 1 : 0];
  const auto found = byPath.find(path);
  if (found == byPath.end() || !(m_stamps[static_cast<std::size_t>(found->second)] == stamp))
    return 0;
  return found->second;
}

}  // namespace quillonet
