// The first pass of the quick view in Unicode's words: the document split by the same
// splitter as the build, each word matched against the query words as the search
// matches them, so that what the search found the view counts.
#pragma once

#include <cstdint>

#include "core/block_file.h"
#include "state/query_word_list.h"

namespace quillonet {

// As findHit: reads only as far as occurrence hitNumber of the query words (folded
// Unicode words). True when it was found, with the byte count of its first byte in
// `hitStart` and of the byte after it in `hitPosition`, every byte of the text counted.
// A joined token and its parts are one place: the first word of it that matches is
// the occurrence. Closes the file.
bool findUnicodeHit(BlockFile& file, const QueryWordList& words, std::int32_t hitNumber,
                    std::int64_t& hitPosition, std::int64_t& hitStart);

}  // namespace quillonet
