/*
 * Sorts the bytes of a text into word parts, passed-over bytes and word ends, one at a time or as
 * 64-bit masks for 64 bytes. The roles come from a table built at compile time. The byte-class
 * model overrides the mask routine with vector compares where SSE2 is there, while the base
 * version asks role() for each byte. Both must give the same bits as role(), or readers would
 * split one text differently.
 */
#include "core/word_splitter.h"

#include <bit>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/byte_classes.h"

namespace quillonet {
namespace {

constexpr std::size_t kChunk = 64;

// The byte classes of core/byte_classes.h as words: a byte is part of a word, passed
// over, or ends the word.
class ByteClassSplitter final : public WordSplitter {
 public:
  WordByte role(unsigned char b) const override { return kRoles[b]; }

  void classify(const unsigned char* bytes, std::size_t chunks, std::uint64_t* parts,
                std::uint64_t* passedOver) const override {
    for (std::size_t i = 0; i < chunks; ++i)
      classifyChunk(bytes + i * kChunk, parts[i], passedOver[i]);
  }

 private:
  // The dropped test comes first, so a byte in both classes would be passed over.
  static constexpr std::array<WordByte, 256> kRoles = [] {
    std::array<WordByte, 256> table{};
    for (int b = 0; b < 256; ++b) {
      const auto c = static_cast<unsigned char>(b);
      table[b] = isDroppedChar(c) ? WordByte::kPassedOver
                 : isWordChar(c)  ? WordByte::kPart
                                  : WordByte::kEnds;
    }
    return table;
  }();

  // Bit i stands for byte i, and a byte with neither bit set ends the word. The SSE2 branch spells
  // out the classes below 128 itself, so a change to them must be made here too.
  static void classifyChunk(const unsigned char* bytes, std::uint64_t& parts,
                            std::uint64_t& passedOver) {
#if defined(__SSE2__)
    // Digits, letters, '.' and byte 31 by vector compares; the few bytes above 127
    // through the table.
    const __m128i flip = _mm_set1_epi8(static_cast<char>(0x80));
    // Unsigned "x < n" as a signed compare of both sides with the high bit flipped.
    auto below = [&](__m128i x, int n) {
      // For '5', x is 5 and becomes -123, below 10 - 128 = -118; for '/', x wraps to 255 and
      // becomes 127, which is not.
      return _mm_cmplt_epi8(_mm_xor_si128(x, flip), _mm_set1_epi8(static_cast<char>(n - 128)));
    };
    std::uint64_t w = 0;
    std::uint64_t d = 0;
    std::uint64_t high = 0;
    for (int part = 0; part < 4; ++part) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 16 * part));
      const __m128i digit = below(_mm_sub_epi8(v, _mm_set1_epi8('0')), 10);
      // Setting bit 0x20 takes 'A' (65) to 97, so one range covers both cases; '[' becomes 123,
      // giving 26, just outside.
      const __m128i letter =
          below(_mm_sub_epi8(_mm_or_si128(v, _mm_set1_epi8(0x20)), _mm_set1_epi8('a')), 26);
      const __m128i drop =
          _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('.')), _mm_cmpeq_epi8(v, _mm_set1_epi8(31)));
      const int shift = 16 * part;
      w |= static_cast<std::uint64_t>(
               static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_or_si128(digit, letter))))
           << shift;
      d |= static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm_movemask_epi8(drop))) << shift;
      high |= static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm_movemask_epi8(v))) << shift;
    }
    // Each round clears the lowest set bit. Only kPart is looked up, which relies on no byte above
    // 127 being passed over.
    for (; high != 0; high &= high - 1) {
      const int i = std::countr_zero(high);
      w |= static_cast<std::uint64_t>(kRoles[bytes[i]] == WordByte::kPart) << i;
    }
    parts = w;
    passedOver = d;
#else
    std::uint64_t w = 0;
    std::uint64_t d = 0;
    for (std::size_t i = 0; i < kChunk; ++i) {
      w |= static_cast<std::uint64_t>(kRoles[bytes[i]] == WordByte::kPart) << i;
      d |= static_cast<std::uint64_t>(kRoles[bytes[i]] == WordByte::kPassedOver) << i;
    }
    parts = w;
    passedOver = d;
#endif
  }
};

}  // namespace

void WordSplitter::classify(const unsigned char* bytes, std::size_t chunks, std::uint64_t* parts,
                            std::uint64_t* passedOver) const {
  for (std::size_t i = 0; i < chunks; ++i) {
    std::uint64_t w = 0;
    std::uint64_t d = 0;
    for (std::size_t j = 0; j < kChunk; ++j) {
      const WordByte r = role(bytes[i * kChunk + j]);
      w |= static_cast<std::uint64_t>(r == WordByte::kPart) << j;
      d |= static_cast<std::uint64_t>(r == WordByte::kPassedOver) << j;
    }
    parts[i] = w;
    passedOver[i] = d;
  }
}

std::array<WordByte, 256> WordSplitter::roles() const {
  std::array<WordByte, 256> table{};
  // The counter is an int because an unsigned char would wrap before reaching 256.
  for (int b = 0; b < 256; ++b) table[b] = role(static_cast<unsigned char>(b));
  return table;
}

const WordSplitter& wordSplitter() {
  static const ByteClassSplitter splitter;
  return splitter;
}

}  // namespace quillonet
