// Files of the program's own cache: where the cache lives, and whole files written and
// read in large pieces. What identifies the file a cached thing was made of is in
// file_identity.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/file_identity.h"

namespace quillonet::platform {

// The absolute path of `path` with its links resolved; "" when it cannot be resolved.
std::string resolvedPath(std::string_view path);

// The program's cache directory: $XDG_CACHE_HOME/quillonet, or ~/.cache/quillonet when
// XDG_CACHE_HOME is unset or empty; "" when neither is known.
std::string cacheDirectory();

using FilePieces = std::vector<std::pair<const void*, std::size_t>>;

// Writes the pieces one after the other as the file `path`, which appears whole or not
// at all (a temporary file beside it is renamed over it). The directory is created
// when missing. False when anything failed; nothing is left behind then.
bool writeWholeFile(std::string_view path, const FilePieces& pieces);

// The same in steps, for a file whose first bytes are known only once the rest has been
// written: write() writes the temporary file, overwrite() writes some of it again, and
// commit() renames it over `path`. Each gives false when it failed, and nothing is left
// behind then; nor when the file is dropped without a commit.
class PendingWholeFile {
 public:
  PendingWholeFile() = default;
  PendingWholeFile(const PendingWholeFile&) = delete;
  PendingWholeFile& operator=(const PendingWholeFile&) = delete;
  ~PendingWholeFile() { abandon(); }

  bool write(std::string_view path, const FilePieces& pieces);
  bool overwrite(std::uint64_t offset, const void* data, std::size_t size);
  bool commit();
  // Removes the temporary file; nothing when there is none.
  void abandon();
  bool pending() const { return m_fd >= 0; }

 private:
  std::string m_target;
  std::string m_temporary;
  int m_fd = -1;
};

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
  std::uint64_t size() const { return m_identity.size; }
  // The open file as it was when it was opened.
  const FileIdentity& identity() const { return m_identity; }
  bool readAt(void* buffer, std::size_t size, std::uint64_t offset) const;
  // Stamps the file as changed now, which tells how lately a file of the cache was used.
  void markUsed() const;

 private:
  int m_fd = -1;
  FileIdentity m_identity;
};

}  // namespace quillonet::platform
