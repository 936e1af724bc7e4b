// FileIdentity: what tells a regular file as it is now from the same file changed, or
// another file in its place, so that what was made from it (an index image, a document
// the quick view gave up on) is known to be stale.
#pragma once

#include <cstdint>
#include <string_view>

namespace quillonet::platform {

// Where the file lies, its size, the time its bytes last changed and the time anything
// of it last changed. The last one the system alone sets: a rewrite whose time of change
// is put back afterwards still moves it.
struct FileIdentity {
  std::uint64_t size = 0;
  std::int64_t modifiedNanoseconds = 0;
  std::int64_t changedNanoseconds = 0;
  std::uint64_t device = 0;
  std::uint64_t inode = 0;

  bool operator==(const FileIdentity&) const = default;
};

// False when `path` is not a regular file whose facts can be read (a link is followed).
bool identifyFile(std::string_view path, FileIdentity& identity);
// The same of the file open as the descriptor `fd`, for the files of this folder that
// hold one.
bool identifyDescriptor(int fd, FileIdentity& identity);
// The same of the entry `name` of the open directory `directoryFd` (no path to look up).
bool identifyFileAt(int directoryFd, const char* name, FileIdentity& identity);

}  // namespace quillonet::platform
