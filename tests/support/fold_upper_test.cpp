/*
 * Checks the folding of single-byte text to upper case, by a table of texts, for every byte value,
 * at the length limit and into a caller's buffer. The rule works on byte values alone: a to z and
 * the range 224 to 251 move down by 32, and all else stays.
 */
#include "support/fold_upper.h"

#include <gtest/gtest.h>

#include <string>

namespace quillonet {
namespace {

// Built with a count, so that code 0 gives a text of one NUL and not an empty one.
std::string byteText(int code) { return std::string(1, static_cast<char>(code)); }

TEST(FoldUpper, Texts) {
  struct Case {
    const char* name;
    std::string text;
    std::string folded;
  };
  const Case cases[] = {
      {"empty", "", ""},
      {"lower letters", "abcdefghijklmnopqrstuvwxyz", "ABCDEFGHIJKLMNOPQRSTUVWXYZ"},
      {"upper letters stay", "ABCXYZ", "ABCXYZ"},
      {"digits and punctuation stay", "0123456789 .,;:*?/\\-_`{|}~@[]^",
       "0123456789 .,;:*?/\\-_`{|}~@[]^"},
      {"e with diaeresis", "\xEBxyz", "\xCBXYZ"},
      {"a grave and a circumflex", "\xE0\xE2", "\xC0\xC2"},
      {"sharp s stays",
       "stra\xDF"
       "e",
       "STRA\xDF"
       "E"},
      {"u with diaeresis stays",
       "gr\xFC\xDF"
       "e",
       "GR\xFC\xDF"
       "E"},
      {"division sign folds to the multiplication sign", "\xF7", "\xD7"},
      {"y with diaeresis stays", "\xFF", "\xFF"},
      {"control bytes stay", std::string("\0\x07\x1F", 3), std::string("\0\x07\x1F", 3)},
      {"mixed", "Caf\xE9 M\xFCller", "CAF\xC9 M\xFCLLER"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(foldUpper(c.text).view(), c.folded);
  }
}

TEST(FoldUpper, EveryByte) {
  for (int code = 0; code < 256; ++code) {
    SCOPED_TRACE(code);
    int expected = code;
    if (code >= 'a' && code <= 'z') expected = 'A' + (code - 'a');
    // For example 235 becomes 203. The range takes in the division sign, 247 to 215, but stops
    // before 252, so u with diaeresis and the three bytes after it stay.
    if (code >= 224 && code <= 251) expected = 192 + (code - 224);
    EXPECT_EQ(foldUpper(byteText(code)).view(), byteText(expected));
    EXPECT_EQ(foldUpperByte(static_cast<unsigned char>(code)), expected);
  }
}

TEST(FoldUpper, CutsTo250Characters) {
  // The text has 252 characters: the b is the 250th and is kept, c and d are cut off.
  const std::string text = std::string(249, 'a') + "bcd";
  const Text250 folded = foldUpper(text);
  EXPECT_EQ(folded.view(), std::string(249, 'A') + "B");
  EXPECT_EQ(foldUpper(std::string(250, 'z')).view(), std::string(250, 'Z'));
}

TEST(FoldUpper, IntoAnotherBufferOrInPlace) {
  const std::string from = "abc\xEB\xFC!";
  // Exactly as long as the source, with no room for a terminator; the comparison therefore gives
  // the length itself.
  char to[6];
  foldUpperInto(from.data(), from.size(), to);
  EXPECT_EQ(std::string(to, 6), "ABC\xCB\xFC!");

  std::string inPlace = "mixed Case \xE4";
  // Source and target are the same bytes, so each must be read before it is overwritten.
  foldUpperInto(inPlace.data(), inPlace.size(), inPlace.data());
  EXPECT_EQ(inPlace, "MIXED CASE \xC4");
}

}  // namespace
}  // namespace quillonet
