/*
 * Checks that 64-bit integers are written as plain decimal digits, with a minus sign in front when
 * negative.
 */
#include "support/decimal.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace quillonet {
namespace {

TEST(Decimal, PlainDigitsWithoutSeparatorsOrLeadingZeros) {
  struct Case {
    std::int64_t value;
    const char* text;
  };
  const Case cases[] = {
      {0, "0"},
      {1, "1"},
      {7, "7"},
      {10, "10"},
      {1000, "1000"},
      {5'000'000, "5000000"},
      {-1, "-1"},
      {-250, "-250"},
      {std::numeric_limits<std::int32_t>::max(), "2147483647"},
      {std::numeric_limits<std::int32_t>::min(), "-2147483648"},
      {std::numeric_limits<std::int64_t>::max(), "9223372036854775807"},
      {std::numeric_limits<std::int64_t>::min(), "-9223372036854775808"},
  };
  // The smallest int64 is the delicate row: its positive counterpart does not fit the type, so
  // negating it before taking the digits would overflow.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(decimal(c.value), c.text);
  }
}

}  // namespace
}  // namespace quillonet
