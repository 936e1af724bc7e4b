/*
 * Maps a regular file read-only and owns that mapping until close, a move or the destructor.
 * Opening drops the previous mapping first, so after a failure the object is empty and not still
 * on the old file. Null data with size 0 is the empty state, which a file without bytes shares;
 * the advice methods do nothing in it.
 */
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <utility>

#include "platform/mapped_file.h"
#include "platform/raw_file.h"

namespace quillonet::platform {

MappedFile::MappedFile(MappedFile&& other) noexcept
    : m_data(std::exchange(other.m_data, nullptr)), m_size(std::exchange(other.m_size, 0)) {}

MappedFile& MappedFile::operator=(MappedFile&& other) noexcept {
  if (this != &other) {
    close();
    m_data = std::exchange(other.m_data, nullptr);
    m_size = std::exchange(other.m_size, 0);
  }
  return *this;
}

MappedFile::~MappedFile() { close(); }

std::int32_t MappedFile::open(std::string_view path) {
  close();
  const std::string name(path);
  // Not blocking: a FIFO in the file's place is refused below, never waited on.
  const int fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    // Saved first, because the stat calls below may overwrite errno.
    const int error = errno;
    struct stat info {};
    if (error != ENOENT && ::stat(name.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) return 5;
    if (error == ENOENT) {
      // A missing directory on the way says "path not found", as the text files do.
      const std::size_t slash = name.rfind('/');
      // The slash is kept, so "/a.txt" checks "/" and not an empty path; "docs/a.txt" checks
      // "docs/", and a bare name the current directory.
      const std::string parent = slash == std::string::npos ? "." : name.substr(0, slash + 1);
      if (::stat(parent.c_str(), &info) != 0) return 3;
    }
    return errorCodeFromErrno(error, false, false);
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return 5;
  }
  std::int32_t code = 0;
  // mmap refuses a length of zero, so an empty file skips it and still succeeds with code 0.
  if (info.st_size > 0) {
    void* at =
        ::mmap(nullptr, static_cast<std::size_t>(info.st_size), PROT_READ, MAP_SHARED, fd, 0);
    if (at == MAP_FAILED) {
      code = errorCodeFromErrno(errno, false, false);
    } else {
      m_data = static_cast<const unsigned char*>(at);
      m_size = static_cast<std::uint64_t>(info.st_size);
    }
  }
  // The mapping stays when the descriptor goes.
  ::close(fd);
  return code;
}

void MappedFile::close() {
  if (m_data != nullptr) ::munmap(const_cast<unsigned char*>(m_data), m_size);
  m_data = nullptr;
  m_size = 0;
}

void MappedFile::willReadScattered() const {
  if (m_data != nullptr) (void)::madvise(const_cast<unsigned char*>(m_data), m_size, MADV_RANDOM);
}

void MappedFile::willRead(std::uint64_t offset, std::uint64_t length) const {
  if (m_data == nullptr || offset >= m_size) return;
  // madvise takes whole pages.
  const auto page = static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
  // The start is rounded down to a page, and the length is clamped before the addition so that the
  // sum cannot overflow. With 4096-byte pages, offset 5000 and length 100 in a larger file give
  // 4096 to 5100.
  const std::uint64_t first = offset / page * page;
  const std::uint64_t end = std::min(m_size, offset + std::min(length, m_size - offset));
  (void)::madvise(const_cast<unsigned char*>(m_data) + first, end - first, MADV_WILLNEED);
}

}  // namespace quillonet::platform
