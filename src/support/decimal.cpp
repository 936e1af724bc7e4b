/*
 * Formats with std::to_chars, which no locale affects.
 */
#include "support/decimal.h"

#include <charconv>

namespace quillonet {

std::string decimal(std::int64_t value) {
  // The lowest value is the longest: 20 characters with its sign.
  char digits[24];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  return std::string(digits, result.ptr);
}

}  // namespace quillonet
