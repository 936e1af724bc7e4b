/*
 * Answers memory questions from sysconf and getrlimit, with a fixed fallback when the system gives
 * no usable figure, and trims the heap where glibc is in use.
 */
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <limits>

#include "platform/memory_info.h"

namespace quillonet::platform {

std::uint64_t physicalMemoryBytes() {
  const long pages = ::sysconf(_SC_PHYS_PAGES);
  const long pageSize = ::sysconf(_SC_PAGESIZE);
  if (pages <= 0 || pageSize <= 0) return std::uint64_t{1} << 30;
  return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
}

std::uint64_t addressSpaceLimitBytes() {
  rlimit limit{};
  // A failed query is treated as no limit.
  if (::getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
    return std::numeric_limits<std::uint64_t>::max();
  return static_cast<std::uint64_t>(limit.rlim_cur);
}

void returnFreeMemory() {
#if defined(__GLIBC__)
  ::malloc_trim(0);
#endif
}

}  // namespace quillonet::platform
