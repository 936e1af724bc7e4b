// The first pass of the quick view: reads a document only as far as occurrence hitNumber
// of the query words, counting its bytes as the stretch shown around it counts them.
#pragma once

#include <array>
#include <cstdint>

#include "core/block_file.h"
#include "core/word_splitter.h"
#include "state/query_word_list.h"

namespace quillonet {

// The roles of the bytes in the words of the splitter, for the passes that take the bytes
// one by one.
using ByteRoles = std::array<WordByte, 256>;

// The first pass: reads only as far as the wanted occurrence. True when it was found,
// with its byte count in `hitPosition` (the byte after the word) and that of its first
// byte in `hitStart`. Closes the file.
bool findHit(const ByteRoles& roles, BlockFile& file, const QueryWordList& words,
             std::int32_t hitNumber, std::int64_t& hitPosition, std::int64_t& hitStart);

}  // namespace quillonet
