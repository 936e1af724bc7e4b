// The version line that opens an index file and each of the two list files.
#pragma once

#include <cstdint>
#include <string_view>

namespace quillonet {

// True when `line` (without its line end) is the format number `expected`: blanks, then
// a signed decimal integer ('+' or '-' allowed) and nothing after it.
bool isVersionLine(std::string_view line, std::int32_t expected);

}  // namespace quillonet
