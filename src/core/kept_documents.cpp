#include "core/kept_documents.h"

#include "platform/file_identity.h"

namespace quillonet {

DocumentStamp stampOfFile(const std::string& path, bool skipHeader) {
  platform::FileIdentity identity;
  DocumentStamp stamp;
  if (!platform::identifyFile(path, identity)) return stamp;
  stamp.size = identity.size;
  stamp.modifiedNanoseconds = identity.modifiedNanoseconds;
  stamp.changedNanoseconds = identity.changedNanoseconds;
  stamp.device = identity.device;
  stamp.inode = identity.inode;
  if (skipHeader) stamp.flags |= DocumentStamp::kHeaderSkipped;
  return stamp;
}

KeptDocuments::KeptDocuments(const IndexTables& tables) : m_tables(tables) {
  for (std::int32_t d = 1; d <= tables.documentCount(); ++d) {
    const DocumentStamp stamp = tables.documentStamp(d);
    if (!stamp.recorded() || (stamp.flags & DocumentStamp::kContentUnread) != 0) continue;
    const bool skipped = (stamp.flags & DocumentStamp::kHeaderSkipped) != 0;
    m_byPath[skipped ? 1 : 0].emplace(tables.documentPath(d), d);
  }
}

std::int32_t KeptDocuments::find(std::string_view path, const DocumentStamp& stamp) const {
  if (!stamp.recorded()) return 0;
  const bool skipped = (stamp.flags & DocumentStamp::kHeaderSkipped) != 0;
  const auto& byPath = m_byPath[skipped ? 1 : 0];
  const auto found = byPath.find(path);
  if (found == byPath.end() || !(m_tables.documentStamp(found->second) == stamp)) return 0;
  return found->second;
}

}  // namespace quillonet
