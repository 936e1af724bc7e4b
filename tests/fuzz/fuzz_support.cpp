/*
 * Gives the fuzz targets their files and one check that aborts the run. Inputs sit in an anonymous
 * memory file that is reopened by path, while the scratch directory is made once per process. Both
 * ways of writing a file share one loop, which copes with partial writes.
 */
#include "fuzz_support.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace quillonet::fuzzing {
namespace {

void writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t put = ::write(fd, bytes.data(), bytes.size());
    require(put > 0, "a fuzz file cannot be written");
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
}

struct Scratch {
  Scratch() {
    // In memory where the system has such a place: a save syncs its file to the disk.
    const std::filesystem::path base = std::filesystem::is_directory("/dev/shm")
                                           ? std::filesystem::path("/dev/shm")
                                           : std::filesystem::temp_directory_path();
    std::string pattern = (base / "quillonet-fuzz-XXXXXX").string();
    require(::mkdtemp(pattern.data()) != nullptr, "no scratch directory");
    path = pattern;
  }
  ~Scratch() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  std::string path;
};

}  // namespace

void require(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "fuzz check failed: %s\n", what);
  // Aborting skips static destructors, so a scratch directory already made stays on disk.
  std::abort();
}

MemoryFile::MemoryFile() {
  m_fd = ::memfd_create("quillonet-fuzz", MFD_CLOEXEC);
  require(m_fd >= 0, "memfd_create failed");
  m_path = "/proc/self/fd/" + std::to_string(m_fd);
}

MemoryFile::~MemoryFile() { ::close(m_fd); }

void MemoryFile::hold(std::string_view bytes) {
  // Truncating does not move the file offset: after 10 bytes, the next write would start at 10
  // behind a hole of zeros, hence the seek.
  require(::ftruncate(m_fd, 0) == 0 && ::lseek(m_fd, 0, SEEK_SET) == 0, "memfd reset failed");
  writeAll(m_fd, bytes);
}

const std::string& scratchDirectory() {
  static const Scratch scratch;
  return scratch.path;
}

void writeWholeFile(const std::string& path, std::string_view bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  require(fd >= 0, "a fuzz file cannot be created");
  writeAll(fd, bytes);
  ::close(fd);
}

int lowestFreeDescriptor() {
  // Duplicates descriptor 0 to the lowest free number: with 0 to 3 open, the result is 4. If
  // descriptor 0 is closed, the result is -1.
  const int fd = ::fcntl(0, F_DUPFD_CLOEXEC, 0);
  if (fd >= 0) ::close(fd);
  return fd;
}

}  // namespace quillonet::fuzzing
