#include "query/occurrence_finder.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "query/query.h"
#include "state/index_store.h"
#include "support/bounded_string.h"
#include "support/fold_upper.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quillonet {
namespace {

unsigned char byteAt(const BlockCursor& cursor, std::int32_t index) {
  return static_cast<unsigned char>(cursor.buffer[index]);
}

// Counts the occurrences of the query words in text order while the document is read;
// the occurrence numbered hitNumber has been found when `found` is set, at byte count P.
class HitCounter {
 public:
  HitCounter(const QueryWordList& words, std::int32_t hitNumber)
      : m_words(words), m_hitNumber(hitNumber) {}

  void check(std::string_view word, std::int64_t byteCount) {
    if (word.empty()) return;
    const Text250 folded = foldUpper(word);
    for (std::int32_t i = 0; i < m_words.count; ++i) {
      if (matchesQueryWord(m_words.words[i].view(), folded.view())) {
        ++m_occurrences;
        if (m_occurrences == m_hitNumber) {
          found = true;
          hitPosition = byteCount;
          hitStart = wordStart;
        }
        return;
      }
    }
  }

  bool found = false;
  std::int64_t hitPosition = 0;
  // The byte count of the occurrence's first byte.
  std::int64_t hitStart = 0;
  // The byte count of the first byte of the word being read.
  std::int64_t wordStart = 0;

 private:
  const QueryWordList& m_words;
  std::int32_t m_hitNumber;
  std::int32_t m_occurrences = 0;
};

// The bytes the first pass has to look at one by one: those that fold to the first
// character of a query word, which can begin an occurrence, and the backslash of a soft
// hyphen. Every other byte only ends a word or goes on with one that cannot be an
// occurrence.
class FirstBytes {
 public:
  explicit FirstBytes(const QueryWordList& words) {
    look('\\');
    for (std::int32_t i = 0; i < words.count; ++i) {
      const std::string_view word = words.words[i].view();
      if (word.empty()) continue;
      const auto first = static_cast<unsigned char>(word[0]);
      // A '*' alone would begin with any word; then nothing is passed over.
      if (word.size() == 1 && first == '*') m_everything = true;
      for (int b = 0; b < 256; ++b)
        if (kFoldUpperTable[b] == first) {
          m_begins[b] = true;
          look(static_cast<unsigned char>(b));
        }
    }
    m_scannable = !m_everything && m_count <= kMaxCompared;
  }

  // Whether `b` can begin an occurrence.
  bool begins(unsigned char b) const { return m_begins[b]; }

  // The index of the first byte of bytes[from..to) that has to be looked at, or `to`.
  // Reads whole vectors, up to 63 bytes past `to` (the block's padding).
  std::int32_t next(const unsigned char* bytes, std::int32_t from, std::int32_t to) const {
    if (!m_scannable) return from;
#if defined(__SSE2__)
    switch (m_count) {
      case 1:
        return scan<1>(bytes, from, to);
      case 2:
        return scan<2>(bytes, from, to);
      case 3:
        return scan<3>(bytes, from, to);
      case 4:
        return scan<4>(bytes, from, to);
      case 5:
        return scan<5>(bytes, from, to);
      case 6:
        return scan<6>(bytes, from, to);
      case 7:
        return scan<7>(bytes, from, to);
      default:
        return scan<8>(bytes, from, to);
    }
#else
    std::int32_t i = from;
    while (i < to && !m_looked[bytes[i]]) ++i;
    return i;
#endif
  }

 private:
  static constexpr int kMaxCompared = 8;

#if defined(__SSE2__)
  // N bytes compared: the vectors of the needles stay in registers.
  template <int N>
  std::int32_t scan(const unsigned char* bytes, std::int32_t from, std::int32_t to) const {
    __m128i needles[N];
    for (int n = 0; n < N; ++n) needles[n] = _mm_set1_epi8(static_cast<char>(m_bytes[n]));
    const auto hitsOf = [&](const unsigned char* at) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
      __m128i hits = _mm_cmpeq_epi8(v, needles[0]);
      for (int n = 1; n < N; ++n) hits = _mm_or_si128(hits, _mm_cmpeq_epi8(v, needles[n]));
      return hits;
    };
    for (std::int32_t i = from; i < to; i += 64) {
      const __m128i a = hitsOf(bytes + i);
      const __m128i b = hitsOf(bytes + i + 16);
      const __m128i c = hitsOf(bytes + i + 32);
      const __m128i d = hitsOf(bytes + i + 48);
      if (_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(a, b), _mm_or_si128(c, d))) == 0) continue;
      const std::uint64_t found =
          static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(a))) |
          static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(b))) << 16 |
          static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(c))) << 32 |
          static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(d))) << 48;
      return std::min(to, i + static_cast<std::int32_t>(std::countr_zero(found)));
    }
    return to;
  }
#endif

  void look(unsigned char b) {
    if (m_looked[b]) return;
    m_looked[b] = true;
    if (m_count < kMaxCompared) m_bytes[m_count] = b;
    ++m_count;
  }

  bool m_begins[256] = {};
  bool m_looked[256] = {};
  unsigned char m_bytes[kMaxCompared] = {};
  int m_count = 0;
  bool m_everything = false;
  bool m_scannable = false;
};

// Whether a word is in progress after the bytes [from, to), none of them a backslash,
// when `inWord` told it before them: the last byte that is not passed over decides.
bool inWordAfter(const ByteRoles& roles, const unsigned char* bytes, std::int32_t from,
                 std::int32_t to, bool inWord) {
  for (std::int32_t i = to; i > from; --i)
    if (roles[bytes[i - 1]] != WordByte::kPassedOver) return roles[bytes[i - 1]] == WordByte::kPart;
  return inWord;
}

}  // namespace

bool findHit(const ByteRoles& roles, BlockFile& file, const QueryWordList& words,
             std::int32_t hitNumber, std::int64_t& hitPosition, std::int64_t& hitStart) {
  BlockCursor cursor;
  readNextBlock(cursor, file);
  HitCounter counter(words, hitNumber);
  const FirstBytes firsts(words);
  std::int64_t c = 0;
  char word[WORD_LENGTH_MAX];
  std::size_t wordLength = 0;
  bool inWord = false;
  // Whether the word in progress can be an occurrence at all: its first character begins
  // a query word. Only the characters of such a word are kept.
  bool candidate = false;
  while (cursor.filled > 0 && !counter.found) {
    while (cursor.position < cursor.filled && !counter.found) {
      if (!candidate) {
        // Outside a candidate word, the bytes up to the next one that has to be looked at
        // are only counted; they end or go on with words that cannot be occurrences.
        const auto* bytes = reinterpret_cast<const unsigned char*>(cursor.buffer);
        const std::int32_t next = firsts.next(bytes, cursor.position, cursor.filled);
        if (next > cursor.position) {
          inWord = inWordAfter(roles, bytes, cursor.position, next, inWord);
          c += next - cursor.position;
          cursor.position = next;
          if (next == cursor.filled) break;
        }
      }
      const unsigned char b = byteAt(cursor, cursor.position);
      ++cursor.position;
      ++c;
      const WordByte role = roles[b];
      if (role == WordByte::kPassedOver || skipSoftHyphen(cursor, file)) {
        // A word runs on across a byte passed over ('.', byte 31); a soft hyphen and the
        // byte after it belong to no word and are not counted.
      } else if (role == WordByte::kEnds) {
        if (candidate) counter.check({word, wordLength}, c);
        inWord = false;
        candidate = false;
      } else {
        if (!inWord) {
          inWord = true;
          candidate = firsts.begins(b);
          wordLength = 0;
          counter.wordStart = c;
        }
        // The characters after the first WORD_LENGTH_MAX are dropped.
        if (candidate && wordLength < WORD_LENGTH_MAX) word[wordLength++] = static_cast<char>(b);
      }
    }
    if (!counter.found) readNextBlock(cursor, file);
  }
  file.close();
  if (!counter.found && candidate) counter.check({word, wordLength}, c);
  hitPosition = counter.hitPosition;
  hitStart = counter.hitStart;
  return counter.found;
}

}  // namespace quillonet
