// Large zero-filled memory that the system commits only as it is first touched, for
// tables that are allocated once at full capacity and mostly stay unused.
#pragma once

#include <cstddef>

namespace quillonet::platform {

// `bytes` of zeroed memory, or nullptr when the system cannot provide them. The memory
// is committed page by page on first touch, in large pages where the system offers them
// (a table that is filled row by row then costs far fewer page faults).
void* allocateZeroedPages(std::size_t bytes);
// A hint that the memory at `memory` (any alignment) is a large table filled at once: the
// system may back it with large pages, which cost far fewer page faults.
void adviseLargePages(void* memory, std::size_t bytes);
// Gives back memory of allocateZeroedPages with the same size; nullptr is ignored.
void freeZeroedPages(void* memory, std::size_t bytes);

}  // namespace quillonet::platform
