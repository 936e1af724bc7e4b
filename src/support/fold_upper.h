// foldUpper: the program's one case folding of 8-bit (code page 1252) text, used
// wherever words or names are compared without regard to case.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "support/bounded_string.h"

namespace quillonet {

// The fold of one byte: a..z and the codes 224..251 move 32 codes down; every other
// byte is unchanged (252..255, among them the u with diaeresis, stay as they are).
constexpr unsigned char foldUpperByte(unsigned char b) {
  return ((b >= 97 && b <= 122) || (b >= 224 && b <= 251)) ? static_cast<unsigned char>(b - 32) : b;
}

// The fold of every byte, as a table for the hot loops.
constexpr std::array<unsigned char, 256> kFoldUpperTable = [] {
  std::array<unsigned char, 256> table{};
  for (int b = 0; b < 256; ++b) table[b] = foldUpperByte(static_cast<unsigned char>(b));
  return table;
}();

// The text cut to 250 characters, folded.
Text250 foldUpper(std::string_view text);

// Folds `length` bytes from `from` into `to` (which may be the same place).
inline void foldUpperInto(const char* from, std::size_t length, char* to) {
  for (std::size_t i = 0; i < length; ++i)
    to[i] = static_cast<char>(kFoldUpperTable[static_cast<unsigned char>(from[i])]);
}

}  // namespace quillonet
