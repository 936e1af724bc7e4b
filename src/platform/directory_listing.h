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
#include "platform/file_identity.h"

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
  // Why the last read() found no directory to read (the program's error code, as a file
  // that cannot be opened gives it: 3 path not found, 5 access denied ...); 0 after one
  // that could.
  std::int32_t readError() const { return m_readError; }
  // What the entry `name` of the directory read is now (a link followed); false when it is
  // no regular file whose facts can be read, or nothing was read.
  bool identify(const std::string& name, FileIdentity& identity) const;

  // Which attributes a search gives its entries.
  enum class Attributes {
    None,  // 0 for every entry (NoHiddenNoSystem cannot be asked for)
    Read,  // read afresh for every entry
    // Read afresh for the entries the system lists as directories, links or of unknown
    // type; the others carry what their type says without a read: 32 for a regular
    // file (with 2 for a name that begins with a dot), 4 for any other. Enough to tell
    // the directories, for a fraction of the reads.
    OfDirectories,
  };

  // Steps through the names that match `pattern`, as DirectorySearch::next does: with
  // `kinds`, and with `attributes`.
  class Search {
   public:
    Search(const DirectoryListing& listing, std::string_view pattern, SearchKinds kinds,
           Attributes attributes);
    bool next(DirectoryEntry& entry);

   private:
    const DirectoryListing& m_listing;
    std::string m_pattern;
    SearchKinds m_kinds;
    Attributes m_attributes;
    std::size_t m_at = 0;
  };

 private:
  void close();

  void* m_dir = nullptr;
  std::int32_t m_readError = 0;  // DIR*, kept open for the attributes of the entries
  std::vector<std::string> m_names;
  std::vector<unsigned char> m_types;  // each name's type as the system listed it (d_type)
};

}  // namespace quillonet::platform
