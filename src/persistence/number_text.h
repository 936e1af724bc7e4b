// Whole numbers as the text files hold them: written in their shortest signed decimal
// form and read back, by hand, because index files hold millions of them.
#pragma once

#include <cstddef>
#include <cstdint>

namespace quillonet {

// Room `formatInteger` needs for any 64-bit value.
inline constexpr std::size_t kIntegerTextMax = 20;

// Writes `value` at `out` without blanks or leading zeros, with a '-' only before a
// negative value; returns the number of characters written (at most kIntegerTextMax).
inline std::size_t formatInteger(std::int64_t value, char* out) {
  std::uint64_t magnitude =
      value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  char digits[kIntegerTextMax];
  std::size_t count = 0;
  do {
    digits[count++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  std::size_t length = 0;
  if (value < 0) out[length++] = '-';
  while (count > 0) out[length++] = digits[--count];
  return length;
}

// Converts the characters [begin, end) as a signed decimal integer: an optional '+' or
// '-', then one or more digits and nothing else. False when the text is not such a
// number or its value lies outside the 32-bit signed range.
inline bool parseInteger(const char* begin, const char* end, std::int32_t& value) {
  bool negative = false;
  if (begin != end && (*begin == '+' || *begin == '-')) {
    negative = *begin == '-';
    ++begin;
  }
  if (begin == end) return false;
  // The magnitude of the smallest 32-bit value is one more than that of the greatest.
  const std::uint64_t limit = negative ? 2147483648u : 2147483647u;
  std::uint64_t magnitude = 0;
  for (; begin != end; ++begin) {
    const unsigned digit = static_cast<unsigned char>(*begin) - static_cast<unsigned>('0');
    if (digit > 9) return false;
    magnitude = magnitude * 10 + digit;
    if (magnitude > limit) return false;
  }
  value =
      negative ? static_cast<std::int32_t>(0 - magnitude) : static_cast<std::int32_t>(magnitude);
  return true;
}

}  // namespace quillonet
