/*
 * Takes a file's identity from one stat call, made by path, by directory entry or by descriptor.
 * All three ways end in identityOf, which refuses anything but a regular file and leaves the
 * caller's identity untouched when it does.
 */
#include <fcntl.h>
#include <sys/stat.h>

#include <string>

#include "platform/file_identity.h"

namespace quillonet::platform {
namespace {

std::int64_t nanosecondsOf(const timespec& time) {
  // The seconds are widened before the multiplication, so it is done in 64 bits; 2 s and 5 ns give
  // 2000000005.
  return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

bool identityOf(const struct stat& facts, FileIdentity& identity) {
  if (!S_ISREG(facts.st_mode)) return false;
  identity.size = static_cast<std::uint64_t>(facts.st_size);
  identity.modifiedNanoseconds = nanosecondsOf(facts.st_mtim);
  identity.changedNanoseconds = nanosecondsOf(facts.st_ctim);
  identity.device = static_cast<std::uint64_t>(facts.st_dev);
  identity.inode = static_cast<std::uint64_t>(facts.st_ino);
  return true;
}

}  // namespace

bool identifyFile(std::string_view path, FileIdentity& identity) {
  struct stat facts {};
  return ::stat(std::string(path).c_str(), &facts) == 0 && identityOf(facts, identity);
}

bool identifyFileAt(int directoryFd, const char* name, FileIdentity& identity) {
  struct stat facts {};
  return ::fstatat(directoryFd, name, &facts, 0) == 0 && identityOf(facts, identity);
}

bool identifyDescriptor(int fd, FileIdentity& identity) {
  struct stat facts {};
  return fd >= 0 && ::fstat(fd, &facts) == 0 && identityOf(facts, identity);
}

}  // namespace quillonet::platform
