// Code page 1252, the program's 8-bit text, converted to and from Unicode at the edges
// of the skins (the windows and the terminal). The codes 128..159 have their 1252
// meanings (128 is the euro sign); the five codes 1252 leaves undefined (129, 141, 143,
// 144, 157) map to the control characters U+0081, U+008D, U+008F, U+0090, U+009D, so
// every byte survives a round trip.
#pragma once

#include <string>
#include <string_view>

namespace quillonet {

// The Unicode character of one 1252 byte.
char32_t cp1252ToUnicode(unsigned char byte);
// The 1252 byte of a Unicode character, or -1 when 1252 lacks it.
int unicodeToCp1252(char32_t character);

// Every byte as its 1252 character in UTF-8.
std::string cp1252ToUtf8(std::string_view bytes);
// True when `bytes` is well-formed UTF-8: no stray continuation byte, no cut-off
// sequence, no overlong form, no surrogate, nothing above U+10FFFF.
bool isValidUtf8(std::string_view bytes);
// UTF-8 as 1252 bytes: a character 1252 lacks becomes '?'. Text that is not well-formed
// UTF-8 is taken as its bytes, unchanged (it is already 8-bit text).
std::string utf8ToCp1252(std::string_view utf8);

}  // namespace quillonet
