// decodeUtf8Sequence: one multi-byte UTF-8 sequence checked and decoded by the rules of
// UTF-8 (no overlong forms, no surrogates, nothing beyond U+10FFFF), for every reader of
// UTF-8 text.
#pragma once

#include <cstddef>

namespace quillonet {

// The outcome of decoding one UTF-8 sequence.
enum class Utf8Step { kCharacter, kMalformed, kCut };

// Decodes the multi-byte sequence whose lead byte is at `p`. On kCharacter, `length`
// is its size and `cp` its character; kCut when the text ends inside a sequence that is
// right so far; kMalformed otherwise.
Utf8Step decodeUtf8Sequence(const unsigned char* p, std::size_t available, std::size_t& length,
                            char32_t& cp);

}  // namespace quillonet
