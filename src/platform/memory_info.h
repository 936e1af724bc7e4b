// The memory of the computer, for limits that must hold before anything is allocated.
#pragma once

#include <cstdint>

namespace quillonet::platform {

// The physical memory of the computer in bytes (at least 1 GB is assumed when the
// system does not say).
std::uint64_t physicalMemoryBytes();

// The address space this process may take in bytes (its RLIMIT_AS), or UINT64_MAX when
// it has no limit.
std::uint64_t addressSpaceLimitBytes();

// Hands the memory this process has freed back to the system, where its allocator keeps
// it (after a large piece of work, in a process that runs on for long).
void returnFreeMemory();

}  // namespace quillonet::platform
