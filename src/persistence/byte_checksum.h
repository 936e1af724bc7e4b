// The checksum of the program's binary files (the index image, the binary index file): a
// 64-bit sum of a run of bytes that any change of a byte moves.
#pragma once

#include <cstddef>
#include <cstdint>

namespace quillonet {

// Part of the binary index file format: files written by every earlier version depend on
// it.
std::uint64_t checksumOf(const void* data, std::size_t size);

}  // namespace quillonet
