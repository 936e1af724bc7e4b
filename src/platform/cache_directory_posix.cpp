#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>

#include "platform/cache_directory.h"

namespace quillonet::platform {
namespace {

// A name of an entry of the directory itself: no way up or across.
bool plainName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
         name.find('\0') == std::string_view::npos;
}

std::int64_t nanosecondsOf(const timespec& time) {
  return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

}  // namespace

CacheDirectory::~CacheDirectory() {
  if (m_fd >= 0) ::close(m_fd);
}

bool CacheDirectory::open(std::string_view path) {
  if (m_fd >= 0) ::close(m_fd);
  m_fd = ::open(std::string(path).c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  return m_fd >= 0;
}

std::vector<CacheEntry> CacheDirectory::files() const {
  std::vector<CacheEntry> entries;
  if (m_fd < 0) return entries;
  // The listing has a descriptor of its own, so that m_fd stays at hand for the facts.
  const int listed = ::openat(m_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listed < 0) return entries;
  DIR* dir = ::fdopendir(listed);
  if (dir == nullptr) {
    ::close(listed);
    return entries;
  }
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name(entry->d_name);
    if (!plainName(name)) continue;
    struct stat facts {};
    if (::fstatat(m_fd, entry->d_name, &facts, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(facts.st_mode))
      continue;
    entries.push_back({std::string(name), static_cast<std::uint64_t>(facts.st_size),
                       nanosecondsOf(facts.st_mtim)});
  }
  ::closedir(dir);
  return entries;
}

std::size_t CacheDirectory::readStart(std::string_view name, void* buffer, std::size_t size) const {
  if (m_fd < 0 || !plainName(name)) return 0;
  const int fd =
      ::openat(m_fd, std::string(name).c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return 0;
  struct stat facts {};
  std::size_t got = 0;
  if (::fstat(fd, &facts) == 0 && S_ISREG(facts.st_mode)) {
    char* at = static_cast<char*>(buffer);
    while (got < size) {
      const ssize_t n = ::read(fd, at + got, size - got);
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
  }
  ::close(fd);
  return got;
}

bool CacheDirectory::remove(std::string_view name) const {
  if (m_fd < 0 || !plainName(name)) return false;
  const std::string entry(name);
  struct stat facts {};
  if (::fstatat(m_fd, entry.c_str(), &facts, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(facts.st_mode))
    return false;
  // unlinkat removes the entry itself: were it made a link since, the link goes, never
  // what it points to.
  return ::unlinkat(m_fd, entry.c_str(), 0) == 0;
}

std::int64_t CacheDirectory::nowNanoseconds() {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  return nanosecondsOf(now);
}

}  // namespace quillonet::platform
