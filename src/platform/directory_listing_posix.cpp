/*
 * Reads a whole directory at once into two parallel arrays, names and entry types, and lets
 * searches filter that snapshot by mask and attributes. A successful read leaves the stream open,
 * because identity and attribute lookups go through its descriptor. After close the names remain,
 * but identify returns false and a search reports 0 where it would have looked an entry up.
 */
#include <dirent.h>

#include <cerrno>
#include <string>

#include "platform/directory_listing.h"
#include "platform/file_attributes.h"
#include "platform/raw_file.h"

namespace quillonet::platform {

DirectoryListing::~DirectoryListing() { close(); }

bool DirectoryListing::identify(const std::string& name, FileIdentity& identity) const {
  return m_dir != nullptr &&
         identifyFileAt(::dirfd(static_cast<DIR*>(m_dir)), name.c_str(), identity);
}

void DirectoryListing::close() {
  if (m_dir != nullptr) ::closedir(static_cast<DIR*>(m_dir));
  m_dir = nullptr;
}

bool DirectoryListing::read(std::string_view directory) {
  close();
  m_names.clear();
  m_types.clear();
  m_readError = 0;
  const std::string name = directory.empty() ? std::string("/") : std::string(directory);
  DIR* dir = ::opendir(name.c_str());
  if (dir == nullptr) {
    m_readError = errorCodeFromErrno(errno, false, false);
    return false;
  }
  m_dir = dir;
  while (const dirent* found = ::readdir(dir)) {
    m_names.emplace_back(found->d_name);
    m_types.push_back(found->d_type);
  }
  return true;
}

DirectoryListing::Search::Search(const DirectoryListing& listing, std::string_view pattern,
                                 SearchKinds kinds, Attributes attributes)
    : m_listing(listing), m_pattern(pattern), m_kinds(kinds), m_attributes(attributes) {}

bool DirectoryListing::Search::next(DirectoryEntry& entry) {
  const std::vector<std::string>& names = m_listing.m_names;
  while (m_at < names.size()) {
    const unsigned char type = m_listing.m_types[m_at];
    const std::string& name = names[m_at++];
    if (!matchesMask(m_pattern, name)) continue;
    std::int32_t attributes = 0;
    // The type stored by the read settles the attributes here without a system call; directories,
    // links and unknown types still need the lookup below. A regular ".profile" gets 32 + 2 = 34,
    // "notes.txt" 32 and a FIFO 4, so NoHiddenNoSystem drops the first and the last.
    if (m_attributes == Attributes::OfDirectories && type != DT_DIR && type != DT_LNK &&
        type != DT_UNKNOWN) {
      attributes = type != DT_REG                                      ? kAttrSystem
                   : name.size() > 1 && name[0] == '.' && name != ".." ? kAttrArchive | kAttrHidden
                                                                       : kAttrArchive;
    } else if (m_attributes != Attributes::None && m_listing.m_dir != nullptr) {
      attributes = fileAttributesAt(::dirfd(static_cast<DIR*>(m_listing.m_dir)), name.c_str());
      // A failed lookup counts as no attributes, so the entry is still returned, even under
      // NoHiddenNoSystem.
      if (attributes < 0) attributes = 0;
    }
    if (m_kinds == SearchKinds::NoHiddenNoSystem && (attributes & (kAttrHidden | kAttrSystem)) != 0)
      continue;
    entry.name = name;
    entry.attributes = attributes;
    return true;
  }
  return false;
}

}  // namespace quillonet::platform
