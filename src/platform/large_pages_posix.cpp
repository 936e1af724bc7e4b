#include <sys/mman.h>

#include <cstdint>

#include "platform/large_pages.h"

namespace quillonet::platform {

void adviseLargePages(void* memory, std::size_t bytes) {
#if defined(MADV_HUGEPAGE)
  // madvise takes whole pages: advise the pages that lie wholly inside the block.
  constexpr std::uintptr_t kPage = 4096;
  const auto address = reinterpret_cast<std::uintptr_t>(memory);
  const std::uintptr_t start = (address + kPage - 1) & ~(kPage - 1);
  const std::uintptr_t end = (address + bytes) & ~(kPage - 1);
  if (end > start)
    ::madvise(static_cast<char*>(memory) + (start - address), end - start, MADV_HUGEPAGE);
#else
  (void)memory;
  (void)bytes;
#endif
}

}  // namespace quillonet::platform
