// The byte classes as one 256-entry table: what makes a word in the program's word model
// (core/word_splitter.h; every reader of words asks it), and what the quick view shows.
#pragma once

#include <array>
#include <cstdint>

namespace quillonet {

namespace byte_class {
inline constexpr std::uint8_t kWord = 1;
inline constexpr std::uint8_t kDropped = 2;
inline constexpr std::uint8_t kBlank = 4;
inline constexpr std::uint8_t kShowable = 8;
}  // namespace byte_class

// The eleven codes above 127 that count as letters (code page 1252): « Ä Ë Ö Ø Ü ß ä ö ø ü.
// The list holds 171, not 235 (e with diaeresis): 235 is a separator.
inline constexpr std::array<unsigned char, 11> kHighLetters = {171, 196, 203, 214, 216, 220,
                                                               223, 228, 246, 248, 252};

inline constexpr std::array<std::uint8_t, 256> kByteClasses = [] {
  std::array<std::uint8_t, 256> table{};
  for (int b = '0'; b <= '9'; ++b) table[b] |= byte_class::kWord;
  for (int b = 'A'; b <= 'Z'; ++b) table[b] |= byte_class::kWord;
  for (int b = 'a'; b <= 'z'; ++b) table[b] |= byte_class::kWord;
  for (unsigned char b : kHighLetters) table[b] |= byte_class::kWord | byte_class::kShowable;
  table[31] |= byte_class::kDropped;
  table['.'] |= byte_class::kDropped;
  table[7] |= byte_class::kBlank;
  table[128] |= byte_class::kBlank;
  for (int b = 32; b <= 126; ++b) table[b] |= byte_class::kShowable;
  table[13] |= byte_class::kShowable;
  return table;
}();

constexpr bool isWordChar(unsigned char b) { return kByteClasses[b] & byte_class::kWord; }
constexpr bool isSeparatorChar(unsigned char b) { return !isWordChar(b); }
constexpr bool isDroppedChar(unsigned char b) { return kByteClasses[b] & byte_class::kDropped; }
constexpr bool isBlankCode(unsigned char b) { return kByteClasses[b] & byte_class::kBlank; }
constexpr bool isShowableChar(unsigned char b) { return kByteClasses[b] & byte_class::kShowable; }

}  // namespace quillonet
