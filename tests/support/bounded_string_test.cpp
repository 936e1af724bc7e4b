/*
 * Checks text of a fixed capacity: what is constructed, assigned or appended beyond N characters
 * is dropped without an error, and the characters before the cut stay. Characters are bytes here,
 * and an embedded NUL counts like any other, so the length cannot be found by looking for a
 * terminator. TextCell is checked last; filled with zeros it must read as empty.
 */
#include "support/bounded_string.h"

#include <gtest/gtest.h>

#include <string>

namespace quillonet {
namespace {

TEST(BoundedString, AssignKeepsTheFirstNCharacters) {
  struct Case {
    std::string text;
    std::string kept;
  };
  const Case cases[] = {
      {"", ""},
      {"abcd", "abcd"},
      {"abcde", "abcde"},
      {"abcdef", "abcde"},
      {"abcdefghijkl", "abcde"},
      {std::string("a\0b\0cd", 6), std::string("a\0b\0c", 5)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    BoundedString<5> s;
    // An earlier text goes in first, so that the empty case proves assignment replaces the old
    // characters and length.
    s = "zzz";
    s = c.text;
    EXPECT_EQ(s.view(), c.kept);
    EXPECT_EQ(s.size(), c.kept.size());
    EXPECT_EQ(BoundedString<5>(c.text).view(), c.kept);
  }
}

TEST(BoundedString, AppendStopsAtN) {
  BoundedString<5> s("ab");
  s.append("cd");
  EXPECT_EQ(s.view(), "abcd");
  // One place is left after abcd, so only the e of efgh fits; the appends after it find no room
  // and change nothing.
  s.append("efgh");
  EXPECT_EQ(s.view(), "abcde");
  s.append("x");
  s.append('y');
  s += "z";
  EXPECT_EQ(s.view(), "abcde");

  BoundedString<5> t;
  t.append('q');
  t += "rstuvw";
  EXPECT_EQ(t.view(), "qrstu");
}

TEST(BoundedString, FullCapacityOf255) {
  const std::string long300(300, 'x');
  Text255 display(long300);
  EXPECT_EQ(display.size(), 255u);
  Text250 path(long300);
  EXPECT_EQ(path.size(), 250u);
  // The path is already full with 250 x characters; without clearing it no y would be taken.
  path.clear();
  for (int i = 0; i < 300; ++i) path.append('y');
  EXPECT_EQ(path.view(), std::string(250, 'y'));
}

TEST(BoundedString, AssignFromItsOwnCharacters) {
  Text250 s("abcdef");
  // The view points into s itself, so source and target overlap: cdef moves from offset 2 to
  // offset 0.
  s = s.view().substr(2);
  EXPECT_EQ(s.view(), "cdef");
  s.append(s.view());
  EXPECT_EQ(s.view(), "cdefcdef");
}

TEST(BoundedString, EqualWhenLengthAndEveryCharacterAgree) {
  struct Case {
    std::string a;
    std::string b;
    bool equal;
  };
  const Case cases[] = {
      {"abc", "abc", true},    {"", "", true},        {"abc", "abd", false},
      {"abc", "ab", false},    {"abc", "ABC", false}, {std::string("ab\0", 3), "ab", false},
      {"\xE4", "\xC4", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.a + " vs " + c.b);
    EXPECT_EQ(Text250(c.a) == Text250(c.b), c.equal);
    EXPECT_EQ(Text250(c.a) == std::string_view(c.b), c.equal);
  }
  // Texts cut to the same first N characters are equal.
  EXPECT_TRUE(BoundedString<3>("abcX") == BoundedString<3>("abcY"));
}

TEST(BoundedString, TruncateOnlyShortens) {
  Text250 s("abcdef");
  s.truncate(10);
  EXPECT_EQ(s.view(), "abcdef");
  s.truncate(3);
  EXPECT_EQ(s.view(), "abc");
  s.truncate(0);
  EXPECT_TRUE(s.empty());
}

TEST(TextCell, ZeroFilledIsEmptyAndAssignCuts) {
  TextCell<4> cell{};
  EXPECT_EQ(cell.view(), "");
  cell.assign("abcdefg");
  EXPECT_EQ(cell.view(), "abcd");
  cell.assign("xy");
  EXPECT_EQ(cell.view(), "xy");
}

}  // namespace
}  // namespace quillonet
