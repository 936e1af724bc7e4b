// Code page 1252, the program's 8-bit text, converted to and from Unicode at the edges
// of the skins (the windows and the terminal). The codes 128..159 have their 1252
// meanings; the five codes 1252 leaves undefined map to the C1 controls of the same
// number, so every byte survives a round trip.
#pragma once

#include <string>
#include <string_view>

namespace quillonet {

// The Unicode character of one 1252 byte.
char32_t cp1252ToUnicode(unsigned char byte);
// The 1252 byte of a Unicode character, or -1 when 1252 lacks it.
int unicodeToCp1252(char32_t character);

// 1252 bytes as UTF-8.
std::string cp1252ToUtf8(std::string_view bytes);
// UTF-8 as 1252 bytes: a character 1252 lacks becomes '?'. Text that is not valid
// UTF-8 is taken as its bytes, unchanged.
std::string utf8ToCp1252(std::string_view utf8);

}  // namespace quillonet
