/*
 * Mixes bytes into a 64-bit sum through four lanes, each taking every fourth 8-byte word. A
 * running object carries lanes, total size and an unfinished stride between pieces, and the
 * one-shot function is just a single piece.
 */
#include "persistence/byte_checksum.h"

#include <algorithm>
#include <cstring>

namespace quillonet {
namespace {

// Being odd, it keeps multiplication modulo 2^64 reversible, so differing lane values stay
// different.
constexpr std::uint64_t kPrime = 0xFF51AFD7ED558CCDull;

// The strides of 32 bytes of [bytes, bytes + strides * 32) into the four lanes, one word
// of each at a time, so that it runs at memory speed.
void addStrides(std::uint64_t (&lanes)[4], const unsigned char* bytes, std::size_t strides) {
  for (std::size_t s = 0; s < strides; ++s, bytes += 32) {
    for (int lane = 0; lane < 4; ++lane) {
      std::uint64_t word;
      std::memcpy(&word, bytes + 8 * lane, 8);
      lanes[lane] = (lanes[lane] ^ word) * kPrime;
    }
  }
}

}  // namespace

std::uint64_t checksumOf(const void* data, std::size_t size) {
  ChecksumOfPieces checksum;
  checksum.add(data, size);
  return checksum.value();
}

void ChecksumOfPieces::add(const void* data, std::size_t size) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  m_size += size;
  // Strides must start at the same offsets however the input is cut: after 20 bytes, a piece of 50
  // first gives 12 to complete a stride, then one whole stride, and leaves 6.
  if (m_restSize > 0) {
    const std::size_t taken = std::min(size, kStride - m_restSize);
    std::memcpy(m_rest + m_restSize, bytes, taken);
    m_restSize += taken;
    bytes += taken;
    size -= taken;
    if (m_restSize < kStride) return;
    addStrides(m_lanes, m_rest, 1);
    m_restSize = 0;
  }
  addStrides(m_lanes, bytes, size / kStride);
  m_restSize = size % kStride;
  if (m_restSize > 0) std::memcpy(m_rest, bytes + size - m_restSize, m_restSize);
}

// Changes no state, so more pieces may follow.
std::uint64_t ChecksumOfPieces::value() const {
  std::uint64_t h = m_size;
  for (const std::uint64_t lane : m_lanes) h = (h ^ (lane >> 29) ^ lane) * kPrime;
  for (std::size_t i = 0; i < m_restSize; ++i) h = (h ^ m_rest[i]) * kPrime;
  return h ^ (h >> 31);
}

}  // namespace quillonet
