// Large tables and the system's pages: a hint that a table filled at once may be backed
// by large pages.
#pragma once

#include <cstddef>

namespace quillonet::platform {

// A hint that the memory at `memory` (any alignment) is a large table filled at once: the
// system may back it with large pages, which cost far fewer page faults.
void adviseLargePages(void* memory, std::size_t bytes);

}  // namespace quillonet::platform
