/*
 * Writes go to a temporary file in the target's own directory, so that the final rename stays
 * within one file system and swaps the whole file in at once. An open descriptor is what marks a
 * write as pending: write() sets it, overwrite() needs it, and commit() and abandon() clear it.
 * Reads go through a separate descriptor with explicit offsets, so they share no file position.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <random>

#include "platform/cache_file.h"
#include "platform/file_system.h"

namespace quillonet::platform {

std::string resolvedPath(std::string_view path) {
  // Given a null buffer, realpath allocates the result itself, hence the free below.
  char* resolved = ::realpath(std::string(path).c_str(), nullptr);
  if (resolved == nullptr) return {};
  std::string result(resolved);
  std::free(resolved);
  return result;
}

std::string cacheDirectory() {
  const char* cache = std::getenv("XDG_CACHE_HOME");
  if (cache != nullptr && *cache != '\0') return std::string(cache) + "/quillonet";
  const std::string home = homeDirectory();
  if (home.empty()) return {};
  return home + "/.cache/quillonet";
}

namespace {

// A temporary file is named after its target, this and a number.
constexpr char kTemporarySuffix[] = ".new";

// write may take fewer bytes than asked, so the loop goes on from where it stopped.
bool writeAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, data, size);
    if (written <= 0) return false;
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

}  // namespace

bool writeWholeFile(std::string_view path, const FilePieces& pieces) {
  PendingWholeFile file;
  return file.write(path, pieces) && file.commit();
}

bool PendingWholeFile::write(std::string_view path, const FilePieces& pieces) {
  abandon();
  m_target.assign(path);
  const std::size_t slash = m_target.rfind('/');
  // A name without a slash, or directly under the root, has no directory to create.
  if (slash != std::string::npos && slash > 0 && !makeDirectories(m_target.substr(0, slash)))
    return false;
  std::random_device random;
  m_temporary = m_target + kTemporarySuffix + std::to_string(random());
  // O_EXCL makes the open fail if the name is already taken, so no other writer's temporary file
  // is overwritten.
  m_fd = ::open(m_temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (m_fd < 0) return false;
  for (const auto& [data, size] : pieces) {
    if (!writeAll(m_fd, static_cast<const char*>(data), size)) {
      abandon();
      return false;
    }
  }
  return true;
}

bool PendingWholeFile::overwrite(std::uint64_t offset, const void* data, std::size_t size) {
  if (m_fd < 0) return false;
  const char* at = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t put = ::pwrite(m_fd, at, size, static_cast<off_t>(offset));
    if (put <= 0) {
      abandon();
      return false;
    }
    at += put;
    size -= static_cast<std::size_t>(put);
    offset += static_cast<std::uint64_t>(put);
  }
  return true;
}

bool PendingWholeFile::commit() {
  if (m_fd < 0) return false;
  const bool closed = ::close(m_fd) == 0;
  // Cleared before the rename, so that the destructor's abandon() finds nothing to close or
  // unlink.
  m_fd = -1;
  if (!closed || ::rename(m_temporary.c_str(), m_target.c_str()) != 0) {
    ::unlink(m_temporary.c_str());
    return false;
  }
  return true;
}

void PendingWholeFile::abandon() {
  if (m_fd < 0) return;
  ::close(m_fd);
  m_fd = -1;
  ::unlink(m_temporary.c_str());
}

std::string_view temporaryTarget(std::string_view name) {
  // The last suffix counts: "a.new.new42" gives "a.new". The number is an unsigned int in decimal,
  // at most 4294967295, hence ten digits.
  const std::size_t at = name.rfind(kTemporarySuffix);
  if (at == std::string_view::npos || at == 0) return {};
  const std::string_view number = name.substr(at + std::string_view(kTemporarySuffix).size());
  if (number.empty() || number.size() > 10 ||
      number.find_first_not_of("0123456789") != std::string_view::npos)
    return {};
  return name.substr(0, at);
}

ReadOnlyFile::~ReadOnlyFile() {
  if (m_fd >= 0) ::close(m_fd);
}

bool ReadOnlyFile::open(std::string_view path) {
  // O_NONBLOCK keeps the open from waiting on a pipe that has no writer.
  m_fd = ::open(std::string(path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  return m_fd >= 0 && identifyDescriptor(m_fd, m_identity);
}

void ReadOnlyFile::markUsed() const {
  if (m_fd >= 0) ::futimens(m_fd, nullptr);
}

bool ReadOnlyFile::readAt(void* buffer, std::size_t size, std::uint64_t offset) const {
  char* at = static_cast<char*>(buffer);
  while (size > 0) {
    // One call asks for at most 1 GiB, so 2.5 GiB takes at least three; a return of 0 is the end
    // of the file, too early here.
    const ssize_t got =
        ::pread(m_fd, at, size < (1u << 30) ? size : (1u << 30), static_cast<off_t>(offset));
    if (got <= 0) return false;
    at += got;
    size -= static_cast<std::size_t>(got);
    offset += static_cast<std::uint64_t>(got);
  }
  return true;
}

}  // namespace quillonet::platform
