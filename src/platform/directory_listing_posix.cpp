#include <dirent.h>

#include <string>

#include "platform/directory_listing.h"
#include "platform/file_attributes.h"

namespace quillonet::platform {

DirectoryListing::~DirectoryListing() { close(); }

void DirectoryListing::close() {
  if (m_dir != nullptr) ::closedir(static_cast<DIR*>(m_dir));
  m_dir = nullptr;
}

bool DirectoryListing::read(std::string_view directory) {
  close();
  m_names.clear();
  const std::string name = directory.empty() ? std::string("/") : std::string(directory);
  DIR* dir = ::opendir(name.c_str());
  if (dir == nullptr) return false;
  m_dir = dir;
  while (const dirent* found = ::readdir(dir)) m_names.emplace_back(found->d_name);
  return true;
}

DirectoryListing::Search::Search(const DirectoryListing& listing, std::string_view pattern,
                                 SearchKinds kinds, bool withAttributes)
    : m_listing(listing), m_pattern(pattern), m_kinds(kinds), m_withAttributes(withAttributes) {}

bool DirectoryListing::Search::next(DirectoryEntry& entry) {
  const std::vector<std::string>& names = m_listing.m_names;
  while (m_at < names.size()) {
    const std::string& name = names[m_at++];
    if (!matchesMask(m_pattern, name)) continue;
    std::int32_t attributes = 0;
    if (m_withAttributes && m_listing.m_dir != nullptr) {
      attributes = fileAttributesAt(::dirfd(static_cast<DIR*>(m_listing.m_dir)), name.c_str());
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
