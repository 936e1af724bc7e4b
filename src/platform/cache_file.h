// Files of the program's own cache: what identifies a file as it is now (to tell when a
// cached copy of something made from it is stale), where the cache lives, and whole
// files written and read in large pieces.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quillonet::platform {

// A regular file as it is now: size, time of the last change and where it lies.
struct FileIdentity {
  std::uint64_t size = 0;
  std::int64_t modifiedNanoseconds = 0;
  std::uint64_t device = 0;
  std::uint64_t inode = 0;

  bool operator==(const FileIdentity&) const = default;
};

// False when `path` is not a regular file whose facts can be read (a link is followed).
bool identifyFile(std::string_view path, FileIdentity& identity);

// The absolute path of `path` with its links resolved; "" when it cannot be resolved.
std::string resolvedPath(std::string_view path);

// The program's cache directory: $XDG_CACHE_HOME/quillonet, or ~/.cache/quillonet when
// XDG_CACHE_HOME is unset or empty; "" when neither is known.
std::string cacheDirectory();

// Writes the pieces one after the other as the file `path`, which appears whole or not
// at all (a temporary file beside it is renamed over it). The directory is created
// when missing. False when anything failed; nothing is left behind then.
bool writeWholeFile(std::string_view path,
                    const std::vector<std::pair<const void*, std::size_t>>& pieces);

// The name of the file that writeWholeFile was writing when it made the temporary file
// named `name` (one left behind by a program that ended while writing); "" when `name`
// is not the name of such a file.
std::string_view temporaryTarget(std::string_view name);

// Reads exactly `size` bytes at `offset` of an open file; false when fewer could be read.
class ReadOnlyFile {
 public:
  ReadOnlyFile() = default;
  ReadOnlyFile(const ReadOnlyFile&) = delete;
  ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;
  ~ReadOnlyFile();
  // False when `path` cannot be opened as a regular file for reading.
  bool open(std::string_view path);
  std::uint64_t size() const { return m_size; }
  bool readAt(void* buffer, std::size_t size, std::uint64_t offset) const;
  // Stamps the file as changed now, which tells how lately a file of the cache was used.
  void markUsed() const;

 private:
  int m_fd = -1;
  std::uint64_t m_size = 0;
};

}  // namespace quillonet::platform
