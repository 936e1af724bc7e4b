#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace quillonet::platform {
namespace {

bool isDirectory(const std::string& path) {
  struct stat facts {};
  return ::stat(path.c_str(), &facts) == 0 && S_ISDIR(facts.st_mode);
}

bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

}  // namespace

bool pathExists(std::string_view path) {
  struct stat facts {};
  return ::lstat(std::string(path).c_str(), &facts) == 0;
}

bool makeDirectories(std::string_view pathArgument) {
  const std::string path(pathArgument);
  if (path.empty()) return true;  // the root
  // Every prefix that ends before a '/', then the whole path.
  for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    const std::string part = path.substr(0, slash);
    if (!part.empty() && part.back() != '/' && ::mkdir(part.c_str(), 0777) != 0 && errno != EEXIST)
      return false;
    if (slash == std::string::npos) break;
  }
  return isDirectory(path);
}

bool writeNewFile(std::string_view pathArgument, std::string_view bytes) {
  const std::string path(pathArgument);
  if (pathExists(path)) return false;
  const std::string temporary = path + ".new-" + std::to_string(::getpid());
  int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0 && errno == EEXIST) {
    // Left behind by an earlier run of this process id that did not finish.
    ::unlink(temporary.c_str());
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  }
  if (fd < 0) return false;
  bool written = writeAll(fd, bytes);
  written = ::close(fd) == 0 && written;
  bool placed = false;
  if (written) {
    // link() never replaces: a file that appeared meanwhile is kept. A file system
    // without hard links gets the file by renaming.
    placed = ::link(temporary.c_str(), path.c_str()) == 0;
    if (!placed && errno != EEXIST && !pathExists(path))
      placed = ::rename(temporary.c_str(), path.c_str()) == 0;
  }
  ::unlink(temporary.c_str());
  return placed;
}

std::string homeDirectory() {
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') return home;
  // getpwuid_r: the entry getpwuid returns is one for every thread of the process.
  const long suggested = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 &&
      found != nullptr && entry.pw_dir != nullptr)
    return entry.pw_dir;
  return "";
}

}  // namespace quillonet::platform
