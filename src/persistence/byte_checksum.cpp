#include "persistence/byte_checksum.h"

#include <cstring>

namespace quillonet {

// Four lanes at a time, so that it runs at memory speed.
std::uint64_t checksumOf(const void* data, std::size_t size) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  std::uint64_t lanes[4] = {0x9E3779B97F4A7C15ull, 0xC2B2AE3D27D4EB4Full, 0x165667B19E3779F9ull,
                            0x27D4EB2F165667C5ull};
  constexpr std::uint64_t kPrime = 0xFF51AFD7ED558CCDull;
  std::size_t i = 0;
  for (; i + 32 <= size; i += 32) {
    for (int lane = 0; lane < 4; ++lane) {
      std::uint64_t word;
      std::memcpy(&word, bytes + i + 8 * lane, 8);
      lanes[lane] = (lanes[lane] ^ word) * kPrime;
    }
  }
  std::uint64_t h = size;
  for (const std::uint64_t lane : lanes) h = (h ^ (lane >> 29) ^ lane) * kPrime;
  for (; i < size; ++i) h = (h ^ bytes[i]) * kPrime;
  return h ^ (h >> 31);
}

}  // namespace quillonet
