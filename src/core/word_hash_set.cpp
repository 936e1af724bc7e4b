/*
 * Keeps a set of words in two open-addressed tables, one for short keys and one for long, each
 * slot holding a key's lanes and, in the last byte, its tag and mark. Tables reserve their full
 * capacity at once but use only the first slots, doubling in place as they fill, so inserting
 * never allocates. Clearing returns them to the first size.
 */
#include "core/word_hash_set.h"

#include <algorithm>
#include <cstdlib>
#include <new>

namespace quillonet {
namespace {

// Slots for `maxWords` keys at most three quarters full.
std::size_t slotCountFor(std::size_t maxWords, std::size_t firstSlots) {
  // Doubling keeps the count a power of two, as the masks need: 20,000 words from 512 slots give
  // 32,768, since 80,000 exceeds 3 * 16,384 but not 3 * 32,768.
  std::size_t count = firstSlots;
  while (4 * maxWords > 3 * count) count *= 2;
  return count;
}

// The first slots of each table: 8 KB of short slots (a small document's words fit without
// growing), 2 KB of long ones.
constexpr std::size_t kFirstShortSlots = 512;
constexpr std::size_t kFirstLongSlots = 64;

// Zero-filled lanes. Without memory for them the table cannot be made: the build that
// wanted it ends out of memory.
std::uint64_t* allocateLanes(std::size_t count) {
  void* memory = std::calloc(std::max<std::size_t>(count, 1), sizeof(std::uint64_t));
  if (memory == nullptr) throw std::bad_alloc();
  return static_cast<std::uint64_t*>(memory);
}

}  // namespace

WordKey WordKey::of(std::string_view word) {
  using namespace word_key_detail;
  const std::size_t length = std::min(word.size(), kWordKeyLengthMax);
  WordKey key{};
  key.m_length = static_cast<std::uint8_t>(length);
  std::memcpy(key.q, word.data(), length);
  // The used bit makes the last lane nonzero even for an empty word; a zero last lane means a free
  // slot.
  const std::uint64_t tag = lastByte(length | kUsedBit);
  if (length <= kShortWordMax)
    key.q[1] |= tag;
  else
    key.q[3] |= tag;
  return key;
}

template <std::size_t Lanes>
WordHashSet::Table<Lanes>::Table(std::size_t maxWords, std::size_t firstSlots)
    : m_capacity(slotCountFor(maxWords, firstSlots)),
      m_firstSlots(std::min(firstSlots, m_capacity)),
      m_mask(m_firstSlots - 1) {
  m_slots.reset(allocateLanes(Lanes * m_capacity));
  // Growth stops at m_capacity, so the slots to be moved never exceed half of it.
  m_moved.reset(allocateLanes(Lanes * (m_capacity / 2)));
}

template <std::size_t Lanes>
void WordHashSet::Table<Lanes>::Free::operator()(std::uint64_t* lanes) const {
  std::free(lanes);
}

template <std::size_t Lanes>
void WordHashSet::Table<Lanes>::insertAt(std::size_t slot, const WordKey& key, bool marked) {
  using word_key_detail::kMarkBit;
  using word_key_detail::lastByte;
  // The slot must be free and found since the last insertion, because growing moves keys. With 512
  // slots the 385th key triggers that.
  std::uint64_t* lanes = m_slots.get() + Lanes * slot;
  for (std::size_t l = 0; l < Lanes; ++l) lanes[l] = key.q[l];
  if (marked) lanes[Lanes - 1] |= lastByte(kMarkBit);
  ++m_size;
  // Beyond three quarters full, linear probing gets long.
  if (4 * m_size > 3 * (m_mask + 1) && m_mask + 1 < m_capacity) grow();
}

template <std::size_t Lanes>
void WordHashSet::Table<Lanes>::clear() {
  // Slots beyond the mask are still zero, which grow() relies on when it takes them into use.
  std::fill_n(m_slots.get(), Lanes * (m_mask + 1), 0);
  m_mask = m_firstSlots - 1;
  m_size = 0;
}

template <std::size_t Lanes>
void WordHashSet::Table<Lanes>::grow() {
  using word_key_detail::kMarkBit;
  using word_key_detail::lastByte;
  const std::size_t oldSlots = m_mask + 1;
  std::uint64_t* slots = m_slots.get();
  std::copy_n(slots, Lanes * oldSlots, m_moved.get());
  std::fill_n(slots, Lanes * oldSlots, 0);
  m_mask = 2 * m_mask + 1;
  for (std::size_t s = 0; s < oldSlots; ++s) {
    const std::uint64_t* moved = m_moved.get() + Lanes * s;
    if (moved[Lanes - 1] == 0) continue;
    WordKey key{};
    for (std::size_t l = 0; l < Lanes; ++l) key.q[l] = moved[l];
    // The mark is not part of the key, so it must not affect the hash; the copy below still
    // carries it.
    key.q[Lanes - 1] &= ~lastByte(kMarkBit);
    key.m_length = Lanes == 2 ? 0 : static_cast<std::uint8_t>(kShortWordMax + 1);
    std::size_t i = key.hash() & m_mask;
    while (slots[Lanes * i + Lanes - 1] != 0) i = (i + 1) & m_mask;
    std::copy_n(moved, Lanes, slots + Lanes * i);
  }
}

template class WordHashSet::Table<2>;
template class WordHashSet::Table<4>;

// Either table may have to take all the words, so both are sized for maxWords.
WordHashSet::WordHashSet(std::size_t maxWords)
    : m_maxWords(maxWords),
      m_short(std::max<std::size_t>(maxWords, 1), kFirstShortSlots),
      m_long(std::max<std::size_t>(maxWords, 1), kFirstLongSlots) {}

void WordHashSet::clear() {
  m_size = 0;
  m_short.clear();
  m_long.clear();
}

}  // namespace quillonet
