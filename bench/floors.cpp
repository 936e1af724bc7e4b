/*
 * Counts word starts and line feeds in a piece of a file, each in two ways: a byte loop that works
 * anywhere and, on x86-64, an AVX2 loop over 64 bytes at a time that leaves the tail to the byte
 * loop. The public functions choose between the two by one cached processor check. A run flag
 * passes from piece to piece, so the pieces of one file must come in order, starting from false.
 * floorsAgree compares the two ways over generated bytes, and AlignedReader supplies the pieces.
 */
#include "floors.h"

#include <array>
#include <bit>
#include <cstdlib>

#include "core/byte_classes.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace quillonet::bench {
namespace {

// A dropped byte does not end a run, so a word with one inside it counts as one start.
bool isRunByte(unsigned char b) {
  return kByteClasses[b] & (byte_class::kWord | byte_class::kDropped);
}

// The word bytes as two nibble tables per half of the byte range: byte b is a word byte
// when lowTable[b & 15] & highTable[b >> 4] is not zero, in one of the two halves.
struct NibbleTables {
  std::array<std::uint8_t, 16> low[2];
  std::array<std::uint8_t, 16> high[2];
};

// A table entry has 8 bits but there are 16 high nibbles, hence the two halves. Bytes 0x41 and
// 0xC1 both use bit 4 (value 16), the first in low[0][1] and high[0][4], the second in low[1][1]
// and high[1][12].
constexpr NibbleTables kWordNibbles = [] {
  NibbleTables t{};
  for (int b = 0; b < 256; ++b) {
    const int half = b >> 7;
    const int highNibble = b >> 4;
    if (kByteClasses[b] & byte_class::kWord)
      t.low[half][b & 15] |= static_cast<std::uint8_t>(1u << (highNibble & 7));
    // Set for word bytes and others alike; the entries of the opposite half stay zero, so a byte
    // can match only in its own half.
    t.high[half][highNibble] = static_cast<std::uint8_t>(1u << (highNibble & 7));
  }
  return t;
}();

// A start is a run byte whose predecessor is not one. With run flags 1 1 0 1 the count is 2 when
// runBefore is false and 1 when it is true, because the first run then began in the piece before.
std::uint64_t scalarWordStarts(const unsigned char* bytes, std::size_t size, bool& runBefore) {
  std::uint64_t starts = 0;
  bool before = runBefore;
  for (std::size_t i = 0; i < size; ++i) {
    const bool run = isRunByte(bytes[i]);
    starts += run && !before;
    before = run;
  }
  runBefore = before;
  return starts;
}

std::uint64_t scalarLineFeeds(const unsigned char* bytes, std::size_t size) {
  std::uint64_t count = 0;
  for (std::size_t i = 0; i < size; ++i) count += bytes[i] == '\n';
  return count;
}

#if defined(__x86_64__)
bool hasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}

// The byte shuffle looks up within each 128-bit lane separately, so both lanes need the same 16
// entries.
[[gnu::target("avx2")]] __m256i table(const std::array<std::uint8_t, 16>& t) {
  return _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(t.data())));
}

// The run bytes (word or dropped) of 32 bytes, one bit each.
[[gnu::target("avx2")]] inline std::uint32_t runBits32(const unsigned char* at,
                                                       const __m256i (&low)[2],
                                                       const __m256i (&high)[2]) {
  const __m256i nibble = _mm256_set1_epi8(0x0f);
  const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
  const __m256i lo = _mm256_and_si256(v, nibble);
  // The shift works on 16-bit units and pulls in bits of the neighbouring byte; the mask removes
  // them. It also keeps the top bit of each index clear, which would make the shuffle return zero.
  const __m256i hi = _mm256_and_si256(_mm256_srli_epi16(v, 4), nibble);
  const __m256i word0 =
      _mm256_and_si256(_mm256_shuffle_epi8(low[0], lo), _mm256_shuffle_epi8(high[0], hi));
  const __m256i word1 =
      _mm256_and_si256(_mm256_shuffle_epi8(low[1], lo), _mm256_shuffle_epi8(high[1], hi));
  const __m256i word = _mm256_or_si256(word0, word1);
  const __m256i notWord = _mm256_cmpeq_epi8(word, _mm256_setzero_si256());
  // These two values are written out here and must match the bytes that kByteClasses marks as
  // dropped, which the byte loop takes from the table.
  const __m256i dropped = _mm256_or_si256(_mm256_cmpeq_epi8(v, _mm256_set1_epi8('.')),
                                          _mm256_cmpeq_epi8(v, _mm256_set1_epi8(31)));
  const __m256i run = _mm256_or_si256(_mm256_andnot_si256(notWord, _mm256_set1_epi8(-1)), dropped);
  // Bit i stands for byte i. The unsigned result keeps bit 31 from being sign-extended when the
  // caller widens it to 64 bits.
  return static_cast<std::uint32_t>(_mm256_movemask_epi8(run));
}

[[gnu::target("avx2,popcnt")]] std::uint64_t avx2WordStarts(const unsigned char* bytes,
                                                            std::size_t size, bool& runBefore) {
  const __m256i low[2] = {table(kWordNibbles.low[0]), table(kWordNibbles.low[1])};
  const __m256i high[2] = {table(kWordNibbles.high[0]), table(kWordNibbles.high[1])};
  std::uint64_t starts = 0;
  std::uint64_t carry = runBefore ? 1 : 0;
  std::size_t i = 0;
  for (; i + 64 <= size; i += 64) {
    const std::uint64_t run = runBits32(bytes + i, low, high) |
                              static_cast<std::uint64_t>(runBits32(bytes + i + 32, low, high))
                                  << 32;
    // Shifting left puts each byte's flag on its successor, and carry fills bit 0 from the block
    // before. For run = 10110 in binary and carry 0, the shifted value is 101100, which leaves
    // 10010: two starts, at bytes 1 and 4.
    starts += static_cast<std::uint64_t>(std::popcount(run & ~((run << 1) | carry)));
    carry = run >> 63;
  }
  // Has to be stored before the tail is counted, since the byte loop starts from it and leaves the
  // final state in it.
  runBefore = carry != 0;
  return starts + scalarWordStarts(bytes + i, size - i, runBefore);
}

[[gnu::target("avx2,popcnt")]] std::uint64_t avx2LineFeeds(const unsigned char* bytes,
                                                           std::size_t size) {
  const __m256i lf = _mm256_set1_epi8('\n');
  std::uint64_t count = 0;
  std::size_t i = 0;
  for (; i + 64 <= size; i += 64) {
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + i));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + i + 32));
    const std::uint64_t bits =
        static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(a, lf))) |
        static_cast<std::uint64_t>(
            static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(b, lf))))
            << 32;
    count += static_cast<std::uint64_t>(std::popcount(bits));
  }
  return count + scalarLineFeeds(bytes + i, size - i);
}
#endif

}  // namespace

// An empty piece returns 0 and leaves runBefore as it was.
std::uint64_t wordStartsOf(std::string_view piece, bool& runBefore) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(piece.data());
#if defined(__x86_64__)
  if (hasAvx2()) return avx2WordStarts(bytes, piece.size(), runBefore);
#endif
  return scalarWordStarts(bytes, piece.size(), runBefore);
}

std::uint64_t lineFeedsOf(std::string_view piece) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(piece.data());
#if defined(__x86_64__)
  if (hasAvx2()) return avx2LineFeeds(bytes, piece.size());
#endif
  return scalarLineFeeds(bytes, piece.size());
}

const char* floorKind() {
#if defined(__x86_64__)
  if (hasAvx2()) return "avx2";
#endif
  return "scalar";
}

// The seed is fixed, so each run checks the same bytes. Without AVX2 both sides are the byte loop
// and the result is true.
bool floorsAgree() {
  std::array<unsigned char, 4096 + 63> bytes{};
  std::uint32_t state = 12345;
  for (unsigned char& b : bytes) {
    state = state * 1103515245u + 12345u;
    // Half the bytes from the word range, so that runs of every length occur.
    const auto r = static_cast<unsigned char>(state >> 24);
    // Bit 15 chooses the kind of byte while r comes from the top eight bits; '0' + r % 75 covers
    // '0' to 'z'.
    b = (state & 0x8000) ? static_cast<unsigned char>('0' + r % 75) : r;
  }
  for (std::size_t offset = 0; offset < 64; offset += 7) {
    // 61 and 64 have no common factor, so the sizes reach every tail length from 0 to 63; the
    // offsets make the loads unaligned.
    for (std::size_t size = 0; size + offset <= bytes.size(); size += 61) {
      const std::string_view piece(reinterpret_cast<const char*>(bytes.data()) + offset, size);
      // Both starting states are tried, and the final states must agree too, or an error would
      // show only in the next piece.
      for (const bool before : {false, true}) {
        bool fast = before;
        bool slow = before;
        if (wordStartsOf(piece, fast) != scalarWordStarts(bytes.data() + offset, size, slow) ||
            fast != slow)
          return false;
      }
      if (lineFeedsOf(piece) != scalarLineFeeds(bytes.data() + offset, size)) return false;
    }
  }
  return true;
}

// Memory from aligned_alloc must go back through free, not delete.
void AlignedReader::Free::operator()(char* p) const { std::free(p); }

// The allocation is rounded up to a multiple of the alignment, 100 to 128 for example, while reads
// still ask for pieceSize bytes.
AlignedReader::AlignedReader(std::size_t pieceSize)
    : m_buffer(static_cast<char*>(std::aligned_alloc(64, (pieceSize + 63) / 64 * 64))),
      m_size(pieceSize) {}

bool AlignedReader::open(std::string_view path) { return m_file.openForReading(path) == 0; }

std::string_view AlignedReader::next() {
  const std::size_t got = m_file.read(m_buffer.get(), m_size);
  return {m_buffer.get(), got};
}

void AlignedReader::close() {
  if (m_file.isOpen()) m_file.close();
}

}  // namespace quillonet::bench
