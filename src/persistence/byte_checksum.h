// The checksum of the program's binary files (the index image, the binary index file): a
// 64-bit sum of a run of bytes that any change of a byte moves.
#pragma once

#include <cstddef>
#include <cstdint>

namespace quillonet {

// Part of the binary index file format: files written by every earlier version depend on
// it.
std::uint64_t checksumOf(const void* data, std::size_t size);

// The same checksum of a run of bytes handed on in pieces of any size: value() is
// checksumOf of all the pieces one after the other, without their being joined first.
class ChecksumOfPieces {
 public:
  void add(const void* data, std::size_t size);
  std::uint64_t value() const;

 private:
  static constexpr std::size_t kStride = 32;
  std::uint64_t m_lanes[4] = {0x9E3779B97F4A7C15ull, 0xC2B2AE3D27D4EB4Full, 0x165667B19E3779F9ull,
                              0x27D4EB2F165667C5ull};
  std::uint64_t m_size = 0;
  // The bytes after the last whole stride.
  unsigned char m_rest[kStride] = {};
  std::size_t m_restSize = 0;
};

}  // namespace quillonet
