// FileReplacement: a new file written beside an existing one and put in its place in one
// step, so that the old file stays whole until every byte of the new one is on the disk.
// Failures are given as the program's error codes (see raw_file.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/file_identity.h"

namespace quillonet::platform {

class FileReplacement {
 public:
  FileReplacement() = default;
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;
  // Removes a new file that was not committed.
  ~FileReplacement();

  // Creates an empty new file ".<name>.qlnew-" and 16 letters and digits (the last six a
  // check of the rest) in the directory of `target` (a link is followed to the file it
  // names), marked as this program's by an extended attribute where the file system
  // keeps them. New files of earlier replacements of `target` whose process ended before
  // they were committed (killed mid-way) are removed first: only files of this user with
  // that name and mark; one that another process is still writing is left alone, and
  // so is every other file, whatever its name. 0, or the code of the create
  // that failed: 3 for a missing directory, 5 for a directory that may not be written,
  // and 5 for a `target` that exists but may not be written or is not a regular file.
  std::int32_t begin(std::string_view target);
  // The new file's name. Open it by this name to write it; it is empty after begin().
  const std::string& temporaryPath() const { return m_temporary; }
  // Writes `size` bytes at byte `offset` of the new file, which grows to hold them; safe
  // to call from several threads at once for runs that do not overlap. 0, or the code of
  // the write that failed (a full disk, a file-size limit).
  std::int32_t writeAt(std::uint64_t offset, const void* data, std::size_t size);
  // Asks the system to begin writing what the new file holds so far to the disk, so
  // that the commit waits for less. Nothing where the system cannot.
  void startWriteback();
  // The same for the `size` bytes at `offset` alone, which may be written from another
  // thread meanwhile.
  void startWriteback(std::uint64_t offset, std::uint64_t size);
  // Flushes the new file to the disk, gives it the permissions (and, where allowed, the
  // owner) of the file it replaces, or those of a newly created file, and renames it
  // over `target`. 0, or the code of the step that failed (101 when nothing better is
  // known); the new file is then removed and `target` is as it was.
  std::int32_t commit();
  // Removes the new file unless it was committed; nothing when there is none.
  void abandon();
  // What identified the file in place of `target` when the last commit had put it there
  // (a commit changes it: the permissions, the rename); false when there was none, or its
  // facts could not be read.
  bool committed(FileIdentity& identity) const;

 private:
  std::string m_target;
  std::string m_temporary;
  int m_fd = -1;  // the new file, locked while the replacement is under way
  bool m_targetExisted = false;
  std::uint32_t m_targetMode = 0;  // permission bits
  std::uint32_t m_targetOwner = 0;
  std::uint32_t m_targetGroup = 0;
  bool m_committed = false;
  FileIdentity m_committedIdentity;
};

}  // namespace quillonet::platform
