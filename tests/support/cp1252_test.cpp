/*
 * Checks the conversion between Windows-1252 bytes and UTF-8 in both directions. Every byte has a
 * character of its own, the five undefined ones included, so going to UTF-8 and back loses
 * nothing. The other way is lossy: a valid character without a byte becomes one question mark,
 * while text that is not valid UTF-8 is passed through unchanged.
 */
#include "support/cp1252.h"

#include <gtest/gtest.h>

#include <string>

namespace quillonet {
namespace {

// The texts are std::string because one case holds a NUL. Some literals are split after \xDF,
// since a hex escape would take a following e as another digit.
struct Pair {
  const char* name;
  std::string cp1252;
  std::string utf8;
};

// Characters of every part of the code page, both ways.
const Pair kPairs[] = {
    {"ascii", "Index quick*", "Index quick*"},
    {"nul-and-controls", std::string("a\0b\r\n\x7f", 6), std::string("a\0b\r\n\x7f", 6)},
    {"euro-128", "\x80", "\xE2\x82\xAC"},
    {"undefined-129", "\x81", "\xC2\x81"},
    {"low-quote-130", "\x82", "\xE2\x80\x9A"},
    {"florin-131", "\x83", "\xC6\x92"},
    {"ellipsis-133", "\x85", "\xE2\x80\xA6"},
    {"circumflex-136", "\x88", "\xCB\x86"},
    {"s-caron-138", "\x8A", "\xC5\xA0"},
    {"undefined-141", "\x8D", "\xC2\x8D"},
    {"z-caron-142", "\x8E", "\xC5\xBD"},
    {"undefined-143", "\x8F", "\xC2\x8F"},
    {"undefined-144", "\x90", "\xC2\x90"},
    {"left-quote-145", "\x91", "\xE2\x80\x98"},
    {"en-dash-150", "\x96", "\xE2\x80\x93"},
    {"trade-mark-153", "\x99", "\xE2\x84\xA2"},
    {"undefined-157", "\x9D", "\xC2\x9D"},
    {"y-diaeresis-159", "\x9F", "\xC5\xB8"},
    {"no-break-space-160", "\xA0", "\xC2\xA0"},
    {"guillemet-171", "\xAB", "\xC2\xAB"},
    {"umlauts-and-sharp-s",
     "Gr\xFC\xDF"
     "e K\xF6ln \xC4\xD6\xDC",
     "Gr\xC3\xBC\xC3\x9F"
     "e K\xC3\xB6ln \xC3\x84\xC3\x96\xC3\x9C"},
    {"e-diaeresis-235", "\xEB", "\xC3\xAB"},
    {"y-diaeresis-255", "\xFF", "\xC3\xBF"},
};

TEST(Cp1252, DecodesAndEncodesEveryPartOfTheCodePage) {
  for (const Pair& pair : kPairs) {
    SCOPED_TRACE(pair.name);
    EXPECT_EQ(cp1252ToUtf8(pair.cp1252), pair.utf8);
    EXPECT_TRUE(isValidUtf8(pair.utf8));
    EXPECT_EQ(utf8ToCp1252(pair.utf8), pair.cp1252);
    EXPECT_EQ(utf8ToCp1252(pair.utf8), pair.cp1252);
  }
}

TEST(Cp1252, EveryByteSurvivesTheRoundTrip) {
  std::string all;
  // The undefined bytes 129, 141, 143, 144 and 157 are among these; they survive as the control
  // characters of the same number, for example 0x81 as C2 81.
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  const std::string utf8 = cp1252ToUtf8(all);
  EXPECT_TRUE(isValidUtf8(utf8));
  EXPECT_EQ(utf8ToCp1252(utf8), all);
}

TEST(Cp1252, CharactersTheCodePageLacksBecomeQuestionMarks) {
  const struct {
    const char* name;
    std::string utf8;
    std::string cp1252;
  } rows[] = {
      // U+0080 and U+009F are C1 controls that 1252 puts to other use.
      {"c1-control-not-among-the-five", "\xC2\x80x\xC2\x9F", "?x?"},
      {"cyrillic", "\xD0\x98ndex", "?ndex"},
      {"cjk-two-characters", "abc\xE6\x97\xA5\xE6\x9C\xAC", "abc??"},
      {"emoji-four-bytes-is-one-character", "a\xF0\x9F\x98\x80z", "a?z"},
      {"euro-stays", "\xE2\x82\xAC", "\x80"},
  };
  // The replacement counts characters, not bytes: the four bytes of the emoji give one question
  // mark, the six bytes of the two CJK characters give two.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(utf8ToCp1252(row.utf8), row.cp1252);
  }
}

TEST(Cp1252, MalformedUtf8IsTakenAsItsBytes) {
  const struct {
    const char* name;
    std::string bytes;
  } rows[] = {
      {"cp1252-umlaut",
       "gr\xFC\xDF"
       "e"},
      {"lone-continuation", "a\x80z"},
      {"cut-off-sequence", "ab\xE2\x82"},
      {"overlong-slash", "\xC0\xAF"},
      {"overlong-three-bytes", "\xE0\x80\xAF"},
      {"surrogate", "\xED\xA0\x80"},
      {"beyond-10ffff", "\xF4\x90\x80\x80"},
      {"lead-f5", "\xF5\x80\x80\x80"},
  };
  // One bad sequence makes the whole text count as plain bytes. The rows include forms that look
  // well built but are not allowed: C0 AF is a slash in two bytes, ED A0 80 is the surrogate
  // U+D800, and F4 90 80 80 is U+110000, one past the last code point.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_FALSE(isValidUtf8(row.bytes));
    EXPECT_EQ(utf8ToCp1252(row.bytes), row.bytes);
  }
}

}  // namespace
}  // namespace quillonet
