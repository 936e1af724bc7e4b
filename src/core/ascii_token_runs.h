// forEachAsciiTokenRun: the runs of ASCII text that may make a token of Unicode's words,
// found 64 bytes at a time by vector compares, each told whether it holds only letters
// and digits (one word as it stands) or also bytes that join or end words.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quillonet {
namespace ascii_token_runs_detail {

inline constexpr std::size_t kChunk = 64;

// One bit per byte of 64: those of a token (letters, digits and the bytes that may join
// them: _ @ . - : / ' , ;), those of letters and digits, and the '_'.
struct Classes {
  std::uint64_t token = 0;
  std::uint64_t alphanumeric = 0;
  std::uint64_t underscore = 0;
  std::uint64_t atSign = 0;
};

constexpr bool isAlphanumeric(unsigned char c) {
  return (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z');
}
constexpr bool isTokenByte(unsigned char c) {
  return isAlphanumeric(c) || c == '_' || c == '@' || c == '.' || c == '-' || c == ':' ||
         c == '/' || c == '\'' || c == ',' || c == ';';
}

// 64 bytes at `bytes` must be readable.
inline Classes classify(const char* bytes) {
  Classes classes;
#if defined(__SSE2__)
  const __m128i flip = _mm_set1_epi8(static_cast<char>(0x80));
  // Unsigned "x < n" as a signed compare of both sides with the high bit flipped.
  auto below = [&](__m128i x, int n) {
    return _mm_cmplt_epi8(_mm_xor_si128(x, flip), _mm_set1_epi8(static_cast<char>(n - 128)));
  };
  for (int part = 0; part < 4; ++part) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 16 * part));
    const __m128i digit = below(_mm_sub_epi8(v, _mm_set1_epi8('0')), 10);
    const __m128i letter =
        below(_mm_sub_epi8(_mm_or_si128(v, _mm_set1_epi8(0x20)), _mm_set1_epi8('a')), 26);
    const __m128i alphanumeric = _mm_or_si128(digit, letter);
    // , - . / are 44..47 and : ; 58..59.
    const __m128i underscore = _mm_cmpeq_epi8(v, _mm_set1_epi8('_'));
    const __m128i atSign = _mm_cmpeq_epi8(v, _mm_set1_epi8('@'));
    const __m128i joiners = _mm_or_si128(
        _mm_or_si128(below(_mm_sub_epi8(v, _mm_set1_epi8(',')), 4),
                     below(_mm_sub_epi8(v, _mm_set1_epi8(':')), 2)),
        _mm_or_si128(_mm_or_si128(underscore, atSign), _mm_cmpeq_epi8(v, _mm_set1_epi8('\''))));
    const int shift = 16 * part;
    classes.atSign |=
        static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm_movemask_epi8(atSign))) << shift;
    classes.underscore |=
        static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm_movemask_epi8(underscore)))
        << shift;
    classes.alphanumeric |=
        static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm_movemask_epi8(alphanumeric)))
        << shift;
    classes.token |= static_cast<std::uint64_t>(static_cast<std::uint32_t>(
                         _mm_movemask_epi8(_mm_or_si128(alphanumeric, joiners))))
                     << shift;
  }
#else
  for (std::size_t i = 0; i < kChunk; ++i) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    classes.alphanumeric |= static_cast<std::uint64_t>(isAlphanumeric(c)) << i;
    classes.token |= static_cast<std::uint64_t>(isTokenByte(c)) << i;
    classes.underscore |= static_cast<std::uint64_t>(c == '_') << i;
    classes.atSign |= static_cast<std::uint64_t>(c == '@') << i;
  }
#endif
  return classes;
}

// The bits from..to-1 (0 <= from <= to <= 64).
constexpr std::uint64_t bits(std::size_t from, std::size_t to) {
  const std::uint64_t upTo = to >= 64 ? ~0ull : (1ull << to) - 1;
  return upTo & ~((1ull << from) - 1);
}

// The bits 0..count-1 (count <= 64).
constexpr std::uint64_t lowBits(std::size_t count) {
  return count >= 64 ? ~0ull : (1ull << count) - 1;
}

}  // namespace ascii_token_runs_detail

// The bytes of a run of token bytes that lies inside one step of 64 bytes, one bit each
// from the run's first byte on; `known` false for a run across steps.
struct AsciiRunBits {
  bool known = false;
  std::uint64_t alphanumeric = 0;
  std::uint64_t underscore = 0;
  std::uint64_t atSign = 0;
  // The joiners but '_': . - : / @ ' , ;
  std::uint64_t other = 0;
};

// What a run of token bytes holds besides letters and digits.
enum class AsciiRun : unsigned char {
  kAlphanumeric,  // nothing
  kUnderscored,   // '_' and nothing else
  kJoined,        // a byte of . - : / @ ' , ;
};

// Calls run(runBegin, runEnd, kind, bits) for each longest run of token bytes of the
// ASCII text[begin..end-1], in text order, with what it holds (AsciiRun) and, for a run
// inside one step, its bytes (AsciiRunBits). The bytes either side of the range are taken
// as ending every run.
template <typename Run>
void forEachAsciiTokenRun(std::string_view text, std::size_t begin, std::size_t end, Run&& run) {
  using namespace ascii_token_runs_detail;
  bool inRun = false;
  // What the run holds so far: '_', other joiners.
  bool underscored = false;
  bool joined = false;
  std::size_t runBegin = 0;
  // The run began in the step being looked at.
  bool beganHere = false;
  const AsciiRunBits across;
  const auto kind = [&] {
    return joined        ? AsciiRun::kJoined
           : underscored ? AsciiRun::kUnderscored
                         : AsciiRun::kAlphanumeric;
  };
  for (std::size_t base = begin; base < end; base += kChunk) {
    const std::size_t count = end - base < kChunk ? end - base : kChunk;
    Classes classes;
    if (count == kChunk) {
      classes = classify(text.data() + base);
    } else {
      // The text's last bytes, blanks after them.
      char tail[kChunk];
      std::memset(tail, ' ', sizeof tail);
      std::memcpy(tail, text.data() + base, count);
      classes = classify(tail);
    }
    const std::uint64_t token = classes.token;
    const std::uint64_t other = token & ~classes.alphanumeric & ~classes.underscore;
    const auto note = [&](std::uint64_t span) {
      underscored = underscored || (classes.underscore & span) != 0;
      joined = joined || (other & span) != 0;
    };
    const std::uint64_t before = (token << 1) | (inRun ? 1 : 0);
    std::uint64_t starts = token & ~before;
    std::uint64_t ends = ~token & before;
    std::size_t localBegin = 0;
    for (;;) {
      if (inRun) {
        if (ends == 0) break;
        const auto at = static_cast<std::size_t>(std::countr_zero(ends));
        ends &= ends - 1;
        note(bits(localBegin, at));
        if (beganHere) {
          const std::uint64_t span = lowBits(at - localBegin);
          AsciiRunBits inside;
          inside.known = true;
          inside.alphanumeric = (classes.alphanumeric >> localBegin) & span;
          inside.underscore = (classes.underscore >> localBegin) & span;
          inside.atSign = (classes.atSign >> localBegin) & span;
          inside.other = (other >> localBegin) & span;
          run(runBegin, base + at, kind(), inside);
        } else {
          run(runBegin, base + at, kind(), across);
        }
        inRun = false;
      } else {
        if (starts == 0) break;
        localBegin = static_cast<std::size_t>(std::countr_zero(starts));
        starts &= starts - 1;
        runBegin = base + localBegin;
        underscored = joined = false;
        inRun = beganHere = true;
      }
    }
    // A run that goes on into the next chunk.
    if (inRun) {
      note(bits(localBegin, kChunk));
      beganHere = false;
    }
  }
  if (inRun) run(runBegin, end, kind(), across);
}

}  // namespace quillonet
