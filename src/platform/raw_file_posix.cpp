#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/file_identity.h"
#include "platform/raw_file.h"

namespace quillonet::platform {
namespace {

// True when some directory on the way to `path` is missing (ENOENT then means
// "path not found" rather than "file not found").
bool parentMissing(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos || slash == 0) return false;
  struct stat info;
  return ::stat(path.substr(0, slash).c_str(), &info) != 0;
}

}  // namespace

// Reads until `size` bytes are in, the file ends or a read fails (its code is recorded);
// `readSome(at, wanted, done)` is one read() or pread() of the rest.
template <typename ReadSome>
std::size_t RawFile::readAll(void* buffer, std::size_t size, const ReadSome& readSome) {
  if (m_fd < 0) {
    m_lastError = 103;
    return 0;
  }
  char* at = static_cast<char*>(buffer);
  std::size_t total = 0;
  while (total < size) {
    const ssize_t got = readSome(at + total, size - total, total);
    if (got < 0) {
      if (errno == EINTR) continue;
      m_lastError = errorCodeFromErrno(errno, false, false);
      break;
    }
    if (got == 0) break;
    total += static_cast<std::size_t>(got);
  }
  return total;
}

std::int32_t errorCodeFromErrno(int error, bool creating, bool writing) {
  switch (error) {
    case ENOENT:
      return creating ? 3 : 2;
    case ENOTDIR:
    case ELOOP:
    case ENAMETOOLONG:
      return 3;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
    case ETXTBSY:
      return 5;
    case EMFILE:
    case ENFILE:
      return 4;
    case EBADF:
      return 6;
    default:
      return writing ? 101 : 100;
  }
}

RawFile::RawFile(RawFile&& other) noexcept : m_fd(other.m_fd), m_lastError(other.m_lastError) {
  other.m_fd = -1;
}

RawFile& RawFile::operator=(RawFile&& other) noexcept {
  if (this != &other) {
    close();
    m_fd = other.m_fd;
    m_lastError = other.m_lastError;
    other.m_fd = -1;
  }
  return *this;
}

RawFile::~RawFile() { close(); }

std::int32_t RawFile::openForReading(std::string_view path) {
  close();
  const std::string name(path);
  const int fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    const int error = errno;
    m_lastError = errorCodeFromErrno(error, false, false);
    if (error == ENOENT && parentMissing(name)) m_lastError = 3;
    // A socket, or a device without a driver, refuses the open itself (ENXIO, ENODEV):
    // like every entry that is not a regular file, it cannot be opened.
    struct stat info;
    if (error != ENOENT && ::stat(name.c_str(), &info) == 0 && !S_ISREG(info.st_mode))
      m_lastError = 5;
    return m_lastError;
  }
  struct stat info;
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    // Directories, FIFOs and devices are never documents or text files.
    ::close(fd);
    return m_lastError = 5;
  }
  // Reads of a regular file never block; clear the flag so short reads cannot occur.
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  m_fd = fd;
  return m_lastError = 0;
}

std::int32_t RawFile::openForWriting(std::string_view path) {
  close();
  const std::string name(path);
  const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0666);
  if (fd < 0) return m_lastError = errorCodeFromErrno(errno, true, true);
  m_fd = fd;
  return m_lastError = 0;
}

std::size_t RawFile::read(void* buffer, std::size_t size) {
  return readAll(buffer, size, [this](char* at, std::size_t wanted, std::size_t) {
    return ::read(m_fd, at, wanted);
  });
}

std::size_t RawFile::readAt(void* buffer, std::size_t size, std::uint64_t offset) {
  return readAll(buffer, size, [this, offset](char* at, std::size_t wanted, std::size_t done) {
    return ::pread(m_fd, at, wanted, static_cast<off_t>(offset + done));
  });
}

bool RawFile::position(std::uint64_t& bytes) const {
  if (m_fd < 0) return false;
  const off_t at = ::lseek(m_fd, 0, SEEK_CUR);
  if (at < 0) return false;
  bytes = static_cast<std::uint64_t>(at);
  return true;
}

bool RawFile::size(std::uint64_t& bytes) {
  if (m_fd < 0) {
    m_lastError = 103;
    return false;
  }
  struct stat info;
  if (::fstat(m_fd, &info) != 0) {
    m_lastError = errorCodeFromErrno(errno, false, false);
    return false;
  }
  bytes = static_cast<std::uint64_t>(info.st_size);
  return true;
}

bool RawFile::rewind() {
  if (m_fd < 0) {
    m_lastError = 103;
    return false;
  }
  if (::lseek(m_fd, 0, SEEK_SET) != 0) {
    m_lastError = errorCodeFromErrno(errno, false, false);
    return false;
  }
  return true;
}

bool RawFile::write(const void* data, std::size_t size) {
  if (m_fd < 0) {
    m_lastError = 103;
    return false;
  }
  const char* at = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t put = ::write(m_fd, at, size);
    if (put < 0) {
      if (errno == EINTR) continue;
      m_lastError = errorCodeFromErrno(errno, false, true);
      return false;
    }
    at += put;
    size -= static_cast<std::size_t>(put);
  }
  return true;
}

bool RawFile::sync() {
  if (m_fd < 0) return false;
  if (::fsync(m_fd) != 0) {
    m_lastError = errorCodeFromErrno(errno, false, true);
    return false;
  }
  return true;
}

bool RawFile::identify(FileIdentity& identity) const { return identifyDescriptor(m_fd, identity); }

bool RawFile::close() {
  if (m_fd < 0) return true;
  const int result = ::close(m_fd);
  m_fd = -1;
  if (result != 0) {
    m_lastError = errorCodeFromErrno(errno, false, true);
    return false;
  }
  return true;
}

}  // namespace quillonet::platform
