#include "core/word_hash_set.h"

#include <algorithm>
#include <cassert>

namespace quillonet {
namespace {

std::size_t slotCountFor(std::size_t maxWords) {
  std::size_t count = 16;
  // Below half full, linear probing stays short.
  while (count < 2 * maxWords) count *= 2;
  return count;
}

}  // namespace

WordKey WordKey::of(std::string_view word) {
  WordKey key{};
  const std::size_t length = std::min(word.size(), kWordKeyLengthMax);
  auto* bytes = reinterpret_cast<unsigned char*>(key.q);
  std::memcpy(bytes, word.data(), length);
  bytes[31] = static_cast<unsigned char>(length);
  return key;
}

WordHashSet::WordHashSet(std::size_t maxWords)
    : m_slots(slotCountFor(maxWords), Slot{0, 0}), m_keys(maxWords), m_marks(maxWords) {
  assert(maxWords <= kIndexMask);
  m_mask = std::min(m_slots.size(), kFirstSlots) - 1;
}

void WordHashSet::newGeneration() {
  if (++m_generation == 0) {
    // After 2^32 generations the stamps would be taken for current ones again.
    std::fill(m_slots.begin(), m_slots.end(), Slot{0, 0});
    m_generation = 1;
  }
}

void WordHashSet::clear() {
  m_size = 0;
  m_mask = std::min(m_slots.size(), kFirstSlots) - 1;
  newGeneration();
}

void WordHashSet::grow() {
  m_mask = 2 * m_mask + 1;
  newGeneration();
  for (std::size_t k = 0; k < m_size; ++k) {
    const std::uint64_t hash = m_keys[k].hash();
    std::size_t i = hash & m_mask;
    while (m_slots[i].generation == m_generation) i = (i + 1) & m_mask;
    m_slots[i].generation = m_generation;
    m_slots[i].tagAndIndex = slotBits(hash, k, m_marks[k]);
  }
}

}  // namespace quillonet
