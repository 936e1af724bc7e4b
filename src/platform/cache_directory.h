// CacheDirectory: one directory of the program's cache, opened without following a link,
// whose regular files are listed, read and removed by their names in it alone: nothing
// outside the directory is ever reached through it, whatever its names hold.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quillonet::platform {

// A regular file of the directory: its name, its size and the time it was last changed
// (a file of the cache that is used is stamped then, see ReadOnlyFile::markUsed).
struct CacheEntry {
  std::string name;
  std::uint64_t size = 0;
  std::int64_t changedNanoseconds = 0;
};

class CacheDirectory {
 public:
  CacheDirectory() = default;
  CacheDirectory(const CacheDirectory&) = delete;
  CacheDirectory& operator=(const CacheDirectory&) = delete;
  ~CacheDirectory();

  // False when `path` is not a directory, is a link, or cannot be read.
  bool open(std::string_view path);
  // The regular files in it, in the order the system lists them; links, directories
  // and every other kind of entry are left out.
  std::vector<CacheEntry> files() const;
  // Reads up to `size` first bytes of the regular file `name` into `buffer` (a link is
  // not followed); the count read, 0 when it cannot be read.
  std::size_t readStart(std::string_view name, void* buffer, std::size_t size) const;
  // Removes the entry `name` of the directory when it is a regular file (a name with a
  // '/' names nothing in it). False when nothing was removed.
  bool remove(std::string_view name) const;
  // The time of now on the clock the files' times are kept on.
  static std::int64_t nowNanoseconds();

 private:
  int m_fd = -1;
};

}  // namespace quillonet::platform
