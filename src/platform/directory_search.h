// DirectorySearch: the entries of one directory whose names match a mask, in the order
// the system returns them, each with its attribute value.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quillonet::platform {

struct DirectoryEntry {
  std::string name;
  std::int32_t attributes = 0;  // see file_attributes.h; entries that cannot be read carry 0
};

// Which entries a search returns, besides plain files and directories.
enum class SearchKinds {
  Everything,        // hidden and system entries too
  NoHiddenNoSystem,  // leaves out entries with the hidden (2) or system (4) bit
};

// True when `name` matches `pattern`, both folded to upper case first: '*' any run,
// also empty, '?' one character; a pattern ending in ".*" also matches a name without
// a dot.
bool matchesMask(std::string_view pattern, std::string_view name);

class DirectorySearch {
 public:
  DirectorySearch() = default;
  DirectorySearch(const DirectorySearch&) = delete;
  DirectorySearch& operator=(const DirectorySearch&) = delete;
  ~DirectorySearch();

  // Starts a search of `mask`: a directory, '/', and a name pattern. The directory part
  // is everything before the last '/'; an empty one is the root. Returns false when the
  // directory cannot be read (the search then finds nothing).
  bool start(std::string_view mask, SearchKinds kinds);
  // The next matching entry; false when there is none (or the directory failed part way).
  bool next(DirectoryEntry& entry);
  void close();

 private:
  void* m_dir = nullptr;  // DIR*
  std::string m_pattern;
  SearchKinds m_kinds = SearchKinds::Everything;
};

}  // namespace quillonet::platform
