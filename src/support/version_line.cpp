/*
 * Strips leading spaces and one plus sign by hand, then leaves the number itself to from_chars.
 */
#include "support/version_line.h"

#include <charconv>

namespace quillonet {

bool isVersionLine(std::string_view line, std::int32_t expected) {
  const std::size_t first = line.find_first_not_of(' ');
  if (first == std::string_view::npos) return false;
  line.remove_prefix(first);
  // from_chars takes a '-' but not a '+'; neither may stand alone.
  if (line.front() == '+') {
    line.remove_prefix(1);
    // Without the '-' test, "+-5" would be read as -5.
    if (line.empty() || line.front() == '-') return false;
  }
  std::int32_t value = 0;
  const char* end = line.data() + line.size();
  const auto [stop, error] = std::from_chars(line.data(), end, value);
  // A value beyond 32 bits sets error; a trailing blank or '\r' leaves stop short of end.
  return error == std::errc() && stop == end && value == expected;
}

}  // namespace quillonet
