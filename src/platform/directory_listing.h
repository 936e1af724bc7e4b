// DirectoryListing: the names of one directory read from the system once, in the order
// it returns them, then searched by mask as often as needed. A search gives what a
// DirectorySearch of the same mask gives while the directory does not change, but
// costs no further reading of the directory.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/directory_search.h"

namespace quillonet::platform {

class DirectoryListing {
 public:
  DirectoryListing() = default;
  DirectoryListing(const DirectoryListing&) = delete;
  DirectoryListing& operator=(const DirectoryListing&) = delete;
  ~DirectoryListing();

  // Reads the names of `directory` ("" is the root). False when it cannot be read (the
  // listing is then empty); a read that fails part way keeps the names read before.
  bool read(std::string_view directory);

  // Steps through the names that match `pattern`, as DirectorySearch::next does: with
  // `kinds`, and with the attributes read afresh when `withAttributes` (otherwise they
  // are 0, and NoHiddenNoSystem cannot be asked for).
  class Search {
   public:
    Search(const DirectoryListing& listing, std::string_view pattern, SearchKinds kinds,
           bool withAttributes);
    bool next(DirectoryEntry& entry);

   private:
    const DirectoryListing& m_listing;
    std::string m_pattern;
    SearchKinds m_kinds;
    bool m_withAttributes;
    std::size_t m_at = 0;
  };

 private:
  void close();

  void* m_dir = nullptr;  // DIR*, kept open for the attributes of the entries
  std::vector<std::string> m_names;
};

}  // namespace quillonet::platform
