// MemoMark: where the occurrence the quick view shows lies among the memo's lines.
#pragma once

#include <cstdint>

namespace quillonet {

// A stretch of one memo line: line numbered from 0 (as added since the memo was
// cleared), its first byte and its number of bytes.
struct MemoMark {
  std::int32_t line = 0;
  std::int32_t column = 0;
  std::int32_t length = 0;
  bool operator==(const MemoMark&) const = default;
};

}  // namespace quillonet
