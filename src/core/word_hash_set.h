// WordKey and WordHashSet: words of at most 30 bytes as fixed-width 32-byte keys, and a
// set of them that answers exactly as a linear search over the same words would, without
// allocating per word and emptied in constant time.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace quillonet {

inline constexpr std::size_t kWordKeyLengthMax = 30;

// A word of at most 30 bytes, zero-filled to 31 bytes, with its length in the last byte:
// two keys are equal exactly when the words have the same length and the same bytes.
struct WordKey {
  std::uint64_t q[4];

  // The key of `word` (a longer word is cut to 30 bytes), its bytes as they are.
  static WordKey of(std::string_view word);
  // The key of the first `length` (at most 30) bytes at `raw`, folded as foldUpper
  // folds them. 32 bytes at `raw` must be readable; those after `length` are ignored.
  static WordKey folded(const char* raw, std::size_t length);

  std::size_t size() const { return reinterpret_cast<const unsigned char*>(q)[31]; }
  std::string_view view() const { return {reinterpret_cast<const char*>(q), size()}; }

  std::uint64_t hash() const;

  friend bool operator==(const WordKey& a, const WordKey& b) {
    return ((a.q[0] ^ b.q[0]) | (a.q[1] ^ b.q[1]) | (a.q[2] ^ b.q[2]) | (a.q[3] ^ b.q[3])) == 0;
  }
};

namespace word_key_detail {

inline constexpr std::uint64_t kOnes = 0x0101010101010101ull;
inline constexpr std::uint64_t kHigh = 0x8080808080808080ull;
inline constexpr std::uint64_t kMix[4] = {0xa0761d6478bd642full, 0xe7037ed1a0b428dbull,
                                          0x8ebc6af09c88c6e3ull, 0x589965cc75374cc3ull};

// The high and low halves of a 64 x 64 bit product, folded together: one multiply mixes
// every bit of both inputs.
constexpr std::uint64_t mix(std::uint64_t a, std::uint64_t b) {
  __extension__ typedef unsigned __int128 Wide;
  const Wide product = static_cast<Wide>(a) * b;
  return static_cast<std::uint64_t>(product) ^ static_cast<std::uint64_t>(product >> 64);
}

// The first `count` (0..8) bytes of a lane in memory order.
constexpr std::uint64_t leadingBytes(std::size_t count) {
  if (count >= 8) return ~0ull;
  if constexpr (std::endian::native == std::endian::little) {
    return (1ull << (8 * count)) - 1;
  } else {
    return count == 0 ? 0 : ~0ull << (64 - 8 * count);
  }
}

// The last lane of a key whose word ends within its first two lanes: the length byte.
constexpr std::uint64_t lengthLane(std::size_t length) {
  if constexpr (std::endian::native == std::endian::little) {
    return static_cast<std::uint64_t>(length) << 56;
  } else {
    return length;
  }
}

// foldUpper on eight bytes at once: 97..122 and 224..251 move 32 codes down. On the low
// seven bits these are 97..122 without and 96..123 with the high bit; the sums below
// carry into a byte's high bit exactly when its low bits reach the bound.
constexpr std::uint64_t foldLane(std::uint64_t x) {
  const std::uint64_t low7 = x & ~kHigh;
  const std::uint64_t high = x & kHigh;
  const std::uint64_t plain = (low7 + 31 * kOnes) & ~(low7 + 5 * kOnes) & ~high;
  const std::uint64_t accented = (low7 + 32 * kOnes) & ~(low7 + 4 * kOnes) & high;
  return x - (((plain | accented) & kHigh) >> 2);
}

// The hash of the last two lanes of every key of at most 16 bytes, by length.
inline constexpr auto kShortTails = [] {
  struct Table {
    std::uint64_t byLength[17];
  } table{};
  for (std::size_t n = 0; n <= 16; ++n) table.byLength[n] = mix(kMix[2], lengthLane(n) ^ kMix[3]);
  return table;
}();

}  // namespace word_key_detail

[[gnu::always_inline]] inline WordKey WordKey::folded(const char* raw, std::size_t length) {
  using namespace word_key_detail;
  std::uint64_t lanes[4];
  std::memcpy(lanes, raw, sizeof lanes);
  WordKey key;
  key.q[0] = foldLane(lanes[0] & leadingBytes(length));
  key.q[1] = length > 8 ? foldLane(lanes[1] & leadingBytes(length - 8)) : 0;
  key.q[2] = length > 16 ? foldLane(lanes[2] & leadingBytes(length - 16)) : 0;
  key.q[3] =
      (length > 24 ? foldLane(lanes[3] & leadingBytes(length - 24)) : 0) | lengthLane(length);
  return key;
}

[[gnu::always_inline]] inline std::uint64_t WordKey::hash() const {
  using namespace word_key_detail;
  const std::uint64_t head = mix(q[0] ^ kMix[0], q[1] ^ kMix[1]);
  // Most words end within 16 bytes: the hash of the rest then depends on the length only.
  const std::size_t length = size();
  if (length <= 16) return head ^ kShortTails.byLength[length];
  return head ^ mix(q[2] ^ kMix[2], q[3] ^ kMix[3]);
}

// Open addressing with linear probing over slots that point into a dense array of keys;
// each key carries a mark bit for its owner's use. A slot is in use only when it carries
// the current generation, so clear() is one increment. Keys are never removed one by
// one. The probed part of the slot table starts small after every clear and doubles as
// keys come, so a set of a few hundred words stays in the first-level cache.
class WordHashSet {
 public:
  // Room for `maxWords` keys (fewer than 2^20); the slot table grows to at least twice
  // as many slots.
  explicit WordHashSet(std::size_t maxWords);

  // Empties the set.
  void clear();
  std::size_t size() const { return m_size; }
  std::size_t maxWords() const { return m_keys.size(); }

  // Where a key is, or the free slot where it would go.
  struct Probe {
    std::size_t slot;
    bool found;
    bool marked;  // the mark of the key found
  };

  Probe find(const WordKey& key, std::uint64_t hash) const {
    const std::uint32_t tag = tagOf(hash);
    for (std::size_t i = hash & m_mask;; i = (i + 1) & m_mask) {
      const Slot slot = m_slots[i];
      if (slot.generation != m_generation) return {i, false, false};
      if ((slot.tagAndIndex & kTagMask) == tag && m_keys[slot.tagAndIndex & kIndexMask] == key)
        return {i, true, (slot.tagAndIndex & kMarkBit) != 0};
    }
  }

  // Adds the key at the free slot that find() gave for it, with no other change to the
  // set in between. Requires size() < maxWords().
  void insertAt(const Probe& probe, const WordKey& key, std::uint64_t hash, bool marked) {
    Slot& slot = m_slots[probe.slot];
    m_keys[m_size] = key;
    m_marks[m_size] = marked;
    slot.generation = m_generation;
    slot.tagAndIndex = slotBits(hash, m_size, marked);
    ++m_size;
    if (2 * m_size > m_mask && m_mask + 1 < m_slots.size()) grow();
  }

  bool contains(const WordKey& key, std::uint64_t hash) const { return find(key, hash).found; }

  // Adds the key, unmarked, unless it is there already; true when it was added.
  // Requires size() < maxWords() when the key is new.
  bool insert(const WordKey& key, std::uint64_t hash) {
    const Probe probe = find(key, hash);
    if (probe.found) return false;
    insertAt(probe, key, hash, false);
    return true;
  }

 private:
  // Slots are 8 bytes, so the table of the 20,000 words of a document stays in the
  // second-level cache.
  struct Slot {
    std::uint32_t generation;
    std::uint32_t tagAndIndex;  // the mark bit, high bits of the hash, the key's index
  };
  static constexpr int kIndexBits = 20;
  static constexpr std::uint32_t kIndexMask = (1u << kIndexBits) - 1;
  static constexpr std::uint32_t kMarkBit = 1u << 31;
  static constexpr std::uint32_t kTagMask = ~(kIndexMask | kMarkBit);

  static std::uint32_t tagOf(std::uint64_t hash) {
    return static_cast<std::uint32_t>(hash >> 32) & kTagMask;
  }
  static std::uint32_t slotBits(std::uint64_t hash, std::size_t index, bool marked) {
    return tagOf(hash) | static_cast<std::uint32_t>(index) | (marked ? kMarkBit : 0);
  }

  static constexpr std::size_t kFirstSlots = 1024;

  // Doubles the probed part and puts every key in its new place.
  void grow();
  // Begins a new generation: every slot becomes free.
  void newGeneration();

  std::vector<Slot> m_slots;
  std::vector<WordKey> m_keys;
  std::vector<bool> m_marks;
  std::size_t m_mask = 0;
  std::size_t m_size = 0;
  std::uint32_t m_generation = 1;
};

}  // namespace quillonet
