// QueryWordList: the words of the last parsed query, folded, in query order; a word may
// end in '*'. It outlives the search: the quick view counts occurrences with it.
#pragma once

#include <array>
#include <cstdint>

#include "support/bounded_string.h"

namespace quillonet {

inline constexpr std::int32_t QUERY_WORD_CAPACITY = 30;

struct QueryWordList {
  std::array<Text250, QUERY_WORD_CAPACITY> words;
  std::int32_t count = 0;
};

}  // namespace quillonet
