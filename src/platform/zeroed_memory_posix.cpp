#include <sys/mman.h>

#include <cstdint>

#include "platform/zeroed_memory.h"

namespace quillonet::platform {

void* allocateZeroedPages(std::size_t bytes) {
  if (bytes == 0) bytes = 1;
  void* memory = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (memory == MAP_FAILED) return nullptr;
#if defined(MADV_HUGEPAGE)
  // Only a hint: where large pages are not to be had, small ones serve.
  ::madvise(memory, bytes, MADV_HUGEPAGE);
#endif
  return memory;
}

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

void freeZeroedPages(void* memory, std::size_t bytes) {
  if (memory != nullptr) ::munmap(memory, bytes == 0 ? 1 : bytes);
}

}  // namespace quillonet::platform
