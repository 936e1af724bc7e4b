// WordKey and WordHashSet: words of at most 30 bytes as fixed-width keys, and a set of
// them that answers exactly as a linear search over the same words would, without
// allocating per word and emptied in time proportional to what it held.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quillonet {

inline constexpr std::size_t kWordKeyLengthMax = 30;
// Words up to this length are kept in 16-byte slots, the longer ones in 32-byte slots.
inline constexpr std::size_t kShortWordMax = 15;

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

// A lane whose last byte in memory order is `value`, the others zero.
constexpr std::uint64_t lastByte(std::uint64_t value) {
  if constexpr (std::endian::native == std::endian::little) {
    return value << 56;
  } else {
    return value;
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

// The last byte of a slot: the word's length, a bit that says the slot is in use (so
// that even the empty word has a slot unlike a free one), and the owner's mark.
inline constexpr std::uint64_t kUsedBit = 0x40;
inline constexpr std::uint64_t kMarkBit = 0x80;

}  // namespace word_key_detail

// A word of at most 30 bytes in 32 bytes: its bytes, zeros after them, and in the last
// byte its length with the in-use bit. Words of at most 15 bytes use only the first 16
// bytes (their length then stands in byte 15). Two keys are equal exactly when the words
// have the same length and the same bytes.
struct WordKey {
  std::uint64_t q[4];

  // The key of `word` (a longer word is cut to 30 bytes), its bytes as they are.
  static WordKey of(std::string_view word);
  // The key of the first `length` (at most 30) bytes at `raw`, folded as foldUpper
  // folds them. 32 bytes at `raw` must be readable; those after `length` are ignored.
  static WordKey folded(const char* raw, std::size_t length);
  // The key of the first `length` (at most 30) bytes at `raw`, as they are. 32 bytes at
  // `raw` must be readable: the key is read in whole lanes, with no zeroing first.
  static WordKey ofLanes(const char* raw, std::size_t length);

  std::size_t size() const { return m_length; }
  std::string_view view() const { return {reinterpret_cast<const char*>(q), m_length}; }
  bool isShort() const { return m_length <= kShortWordMax; }
  std::uint64_t hash() const;

  friend bool operator==(const WordKey& a, const WordKey& b) {
    return ((a.q[0] ^ b.q[0]) | (a.q[1] ^ b.q[1]) | (a.q[2] ^ b.q[2]) | (a.q[3] ^ b.q[3])) == 0;
  }

  std::uint8_t m_length;
};

namespace word_key_detail {

// For each length 0..30, the bytes of each lane that belong to the word.
struct LaneMasks {
  std::uint64_t lane[31][4];
};
inline constexpr LaneMasks kLaneMasks = [] {
  LaneMasks masks{};
  for (std::size_t length = 0; length <= kWordKeyLengthMax; ++length)
    for (std::size_t l = 0; l < 4; ++l)
      masks.lane[length][l] = length > 8 * l ? leadingBytes(length - 8 * l) : 0;
  return masks;
}();

}  // namespace word_key_detail

[[gnu::always_inline]] inline WordKey WordKey::folded(const char* raw, std::size_t length) {
  using namespace word_key_detail;
  std::uint64_t lanes[4];
  std::memcpy(lanes, raw, sizeof lanes);
  const std::uint64_t* mask = kLaneMasks.lane[length];
  WordKey key;
  key.m_length = static_cast<std::uint8_t>(length);
  const std::uint64_t tag = lastByte(length | kUsedBit);
  key.q[0] = foldLane(lanes[0] & mask[0]);
  key.q[1] = foldLane(lanes[1] & mask[1]);
  if (length <= kShortWordMax) [[likely]] {
    key.q[1] |= tag;
    key.q[2] = 0;
    key.q[3] = 0;
  } else {
    key.q[2] = foldLane(lanes[2] & mask[2]);
    key.q[3] = foldLane(lanes[3] & mask[3]) | tag;
  }
  return key;
}

[[gnu::always_inline]] inline WordKey WordKey::ofLanes(const char* raw, std::size_t length) {
  using namespace word_key_detail;
  std::uint64_t lanes[4];
  std::memcpy(lanes, raw, sizeof lanes);
  const std::uint64_t* mask = kLaneMasks.lane[length];
  WordKey key;
  key.m_length = static_cast<std::uint8_t>(length);
  const std::uint64_t tag = lastByte(length | kUsedBit);
  key.q[0] = lanes[0] & mask[0];
  key.q[1] = lanes[1] & mask[1];
  if (length <= kShortWordMax) [[likely]] {
    key.q[1] |= tag;
    key.q[2] = 0;
    key.q[3] = 0;
  } else {
    key.q[2] = lanes[2] & mask[2];
    key.q[3] = (lanes[3] & mask[3]) | tag;
  }
  return key;
}

namespace word_key_detail {

// For each length 0..15, the bytes of a 16-byte key that belong to the word, and the
// key's last byte.
struct ShortShapes {
  alignas(16) std::uint64_t mask[16][2];
  alignas(16) std::uint64_t tag[16][2];
};
inline constexpr ShortShapes kShortShapes = [] {
  ShortShapes shapes{};
  for (std::size_t length = 0; length <= kShortWordMax; ++length) {
    shapes.mask[length][0] = kLaneMasks.lane[length][0];
    shapes.mask[length][1] = kLaneMasks.lane[length][1];
    shapes.tag[length][1] = lastByte(length | kUsedBit);
  }
  return shapes;
}();

}  // namespace word_key_detail

// The two lanes of the key of a word of at most 15 bytes at `raw`, folded: the same as
// q[0] and q[1] of WordKey::folded(raw, length). 16 bytes at `raw` must be readable.
[[gnu::always_inline]] inline void foldedShortLanes(const char* raw, std::size_t length,
                                                    std::uint64_t& lo, std::uint64_t& hi) {
  using namespace word_key_detail;
#if defined(__SSE2__)
  // The length byte (64..79) lies outside both ranges the fold changes, so it may be put
  // in before the fold.
  __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(raw));
  v = _mm_and_si128(v, _mm_load_si128(reinterpret_cast<const __m128i*>(kShortShapes.mask[length])));
  v = _mm_or_si128(v, _mm_load_si128(reinterpret_cast<const __m128i*>(kShortShapes.tag[length])));
  const __m128i flip = _mm_set1_epi8(static_cast<char>(0x80));
  const __m128i plain = _mm_cmplt_epi8(_mm_xor_si128(_mm_sub_epi8(v, _mm_set1_epi8('a')), flip),
                                       _mm_set1_epi8(static_cast<char>(26 - 128)));
  const __m128i accented =
      _mm_cmplt_epi8(_mm_xor_si128(_mm_sub_epi8(v, _mm_set1_epi8(static_cast<char>(224))), flip),
                     _mm_set1_epi8(static_cast<char>(28 - 128)));
  v = _mm_sub_epi8(v, _mm_and_si128(_mm_or_si128(plain, accented), _mm_set1_epi8(0x20)));
  lo = static_cast<std::uint64_t>(_mm_cvtsi128_si64(v));
  hi = static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(v, v)));
#else
  std::uint64_t lanes[2];
  std::memcpy(lanes, raw, sizeof lanes);
  lo = foldLane(lanes[0] & kShortShapes.mask[length][0]);
  hi = foldLane(lanes[1] & kShortShapes.mask[length][1]) | kShortShapes.tag[length][1];
#endif
}

// The same for a word already folded: its bytes as they are.
[[gnu::always_inline]] inline void shortLanes(const char* raw, std::size_t length,
                                              std::uint64_t& lo, std::uint64_t& hi) {
  using namespace word_key_detail;
  std::uint64_t lanes[2];
  std::memcpy(lanes, raw, sizeof lanes);
  lo = lanes[0] & kShortShapes.mask[length][0];
  hi = (lanes[1] & kShortShapes.mask[length][1]) | kShortShapes.tag[length][1];
}

// The hash of a short key from its two lanes: WordKey::hash of the same key.
[[gnu::always_inline]] inline std::uint64_t shortHash(std::uint64_t lo, std::uint64_t hi) {
  using namespace word_key_detail;
  return mix(lo ^ kMix[0], hi ^ kMix[1]);
}

[[gnu::always_inline]] inline std::uint64_t WordKey::hash() const {
  using namespace word_key_detail;
  const std::uint64_t head = mix(q[0] ^ kMix[0], q[1] ^ kMix[1]);
  if (isShort()) return head;
  return head ^ mix(q[2] ^ kMix[2], q[3] ^ kMix[3]);
}

// Open addressing with linear probing in two tables: 16-byte slots for words of at most
// 15 bytes (the slot is the key), 32-byte slots for the longer ones, so that a look-up
// touches one slot and nothing else. Each key carries a mark bit for its owner's use.
// Keys are never removed one by one. Each table starts small after every clear and
// doubles as keys come, so the set of a few hundred words stays in the first-level
// cache, and a clear only zeroes what was in use.
class WordHashSet {
 public:
  // Room for `maxWords` keys; std::bad_alloc when the memory for them is not there.
  explicit WordHashSet(std::size_t maxWords);

  // Empties the set.
  void clear();
  std::size_t size() const { return m_size; }
  std::size_t maxWords() const { return m_maxWords; }

  // Where a key is, or the free slot where it would go.
  struct Probe {
    std::size_t slot;
    bool found;
    bool marked;  // the mark of the key found
  };

  [[gnu::always_inline]] Probe find(const WordKey& key, std::uint64_t hash) const {
    return key.isShort() ? m_short.find(key, hash) : m_long.find(key, hash);
  }

  // Adds the key at the free slot that find() gave for it, with no other change to the
  // set in between. Requires size() < maxWords().
  void insertAt(const Probe& probe, const WordKey& key, std::uint64_t hash, bool marked) {
    ++m_size;
    if (key.isShort())
      m_short.insertAt(probe.slot, key, marked);
    else
      m_long.insertAt(probe.slot, key, marked);
    (void)hash;  // the slot already follows from it
  }

  // find() for a word of at most 15 bytes given as the two lanes of its key.
  [[gnu::always_inline]] Probe findShort(std::uint64_t lo, std::uint64_t hi,
                                         std::uint64_t hash) const {
    const std::uint64_t lanes[2] = {lo, hi};
    return m_short.findLanes(lanes, hash);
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
  // One table of slots of `Lanes` 64-bit lanes; the last byte of a slot in use holds the
  // in-use bit, the length and the mark.
  template <std::size_t Lanes>
  class Table {
   public:
    Table(std::size_t maxWords, std::size_t firstSlots);

    [[gnu::always_inline]] Probe find(const WordKey& key, std::uint64_t hash) const {
      return findLanes(key.q, hash);
    }
    [[gnu::always_inline]] Probe findLanes(const std::uint64_t* key, std::uint64_t hash) const {
      using word_key_detail::kMarkBit;
      using word_key_detail::lastByte;
      const std::uint64_t* lanes = m_slots.get();
      for (std::size_t i = hash & m_mask;; i = (i + 1) & m_mask) {
        const std::uint64_t* slot = lanes + Lanes * i;
        const std::uint64_t last = slot[Lanes - 1];
        std::uint64_t differ = (last & ~lastByte(kMarkBit)) ^ key[Lanes - 1];
        for (std::size_t l = 0; l + 1 < Lanes; ++l) differ |= slot[l] ^ key[l];
        if (differ == 0) [[likely]]
          return {i, true, (last & lastByte(kMarkBit)) != 0};
        if (last == 0) return {i, false, false};
      }
    }
    void insertAt(std::size_t slot, const WordKey& key, bool marked);
    void clear();

   private:
    void grow();

    struct Free {
      void operator()(std::uint64_t* lanes) const;
    };
    // The most slots ever needed, zero-filled by the system as they are first touched.
    std::unique_ptr<std::uint64_t[], Free> m_slots;
    std::unique_ptr<std::uint64_t[], Free> m_moved;  // room for the slots grow() moves
    std::size_t m_capacity;                          // slots allocated
    std::size_t m_firstSlots;
    std::size_t m_mask;  // slots in use - 1
    std::size_t m_size = 0;
  };

  std::size_t m_maxWords;
  std::size_t m_size = 0;
  Table<2> m_short;
  Table<4> m_long;
};

}  // namespace quillonet
