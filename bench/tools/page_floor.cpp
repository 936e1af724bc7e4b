// quillonet-page-floor: the floor of a search over an index file, and the eviction of a
// file's pages, for the rows of bench/rows/index_file.sh.
//   evict FILE...            drops each file's pages from the page cache (posix_fadvise
//                            DONTNEED: the next read comes from the disk, as after a
//                            reboot)
//   resident FILE            prints the pages of FILE in the page cache (mincore), as
//                            ranges "first-last", one a line
//   touch FILE RANGES_FILE   maps FILE and reads one byte of every page of RANGES_FILE
//                            (as `resident` printed them): all a search needs to do
// Exits 1 when a file cannot be opened or mapped, 64 on a wrong command line.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct Mapping {
  void* address = MAP_FAILED;
  std::size_t size = 0;
  ~Mapping() {
    if (address != MAP_FAILED) ::munmap(address, size);
  }
};

bool mapFile(const char* path, Mapping& mapping) {
  const int fd = ::open(path, O_RDONLY);
  if (fd < 0) return false;
  struct stat status {};
  if (::fstat(fd, &status) != 0 || status.st_size == 0) {
    ::close(fd);
    return false;
  }
  mapping.size = static_cast<std::size_t>(status.st_size);
  mapping.address = ::mmap(nullptr, mapping.size, PROT_READ, MAP_SHARED, fd, 0);
  ::close(fd);
  return mapping.address != MAP_FAILED;
}

int evict(int count, char** paths) {
  int result = 0;
  for (int i = 0; i < count; ++i) {
    const int fd = ::open(paths[i], O_RDONLY);
    if (fd < 0 || ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED) != 0) result = 1;
    if (fd >= 0) ::close(fd);
  }
  return result;
}

int resident(const char* path) {
  Mapping mapping;
  if (!mapFile(path, mapping)) return 1;
  const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  std::vector<unsigned char> in((mapping.size + page - 1) / page);
  if (::mincore(mapping.address, mapping.size, in.data()) != 0) return 1;
  for (std::size_t first = 0; first < in.size();) {
    if ((in[first] & 1) == 0) {
      ++first;
      continue;
    }
    std::size_t last = first;
    while (last + 1 < in.size() && (in[last + 1] & 1) != 0) ++last;
    std::printf("%zu-%zu\n", first, last);
    first = last + 1;
  }
  return 0;
}

int touch(const char* path, const char* rangesPath) {
  Mapping mapping;
  if (!mapFile(path, mapping)) return 1;
  const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  const auto* bytes = static_cast<const volatile unsigned char*>(mapping.address);
  std::ifstream ranges(rangesPath);
  std::uint64_t sum = 0;
  std::size_t first = 0;
  std::size_t last = 0;
  char dash = 0;
  while (ranges >> first >> dash >> last) {
    for (std::size_t at = first; at <= last && at * page < mapping.size; ++at)
      sum += bytes[at * page];
  }
  // The sum is printed so that no read is left out.
  std::printf("%llu\n", static_cast<unsigned long long>(sum));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 3 && std::strcmp(argv[1], "evict") == 0) return evict(argc - 2, argv + 2);
  if (argc == 3 && std::strcmp(argv[1], "resident") == 0) return resident(argv[2]);
  if (argc == 4 && std::strcmp(argv[1], "touch") == 0) return touch(argv[2], argv[3]);
  std::fputs("usage: quillonet-page-floor evict FILE... | resident FILE | touch FILE RANGES\n",
             stderr);
  return 64;
}
