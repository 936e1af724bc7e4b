// The start-up check of the two list files judges them as the build reads them.
#include "ui/list_file_check.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/temp_dir.h"

namespace quillonet::ui {
namespace {

TEST(ListFileCheck, JudgesByTheBuildsRules) {
  // The UTF-16 text holds zero bytes, so its length of 8 is given: two for the mark and two for
  // each of three characters. Its literal and the UTF-8 one are split because the digits after an
  // escape would otherwise be read as part of it.
  const struct {
    const char* name;
    std::string firstLines;
    bool raw;
    bool passes;
  } rows[] = {
      {"cr-lf", "10\r\nx\r\n", false, true},
      {"lf", "10\nx\n", false, true},
      {"lf-read-raw-is-one-line", "10\nx\n", true, false},
      {"utf8-mark",
       "\xEF\xBB\xBF"
       "10\nx\n",
       false, true},
      {"blanks-and-sign", "  +10\r\n", false, true},
      {"other-version", "11\r\n", false, false},
      {"trailing-blank", "10 \r\n", false, false},
      {"utf16le",
       std::string("\xFF\xFE"
                   "1\0"
                   "0\0\n\0",
                   8),
       false, true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const quillonet::testing::TempDir dir;
    dir.write("no_index_words.txt", row.firstLines);
    dir.write("file_extensions_for_index.txt", row.firstLines);
    // Both files get the same text, so a bad first line counts twice and a good one not at all.
    EXPECT_EQ(listFileProblems(dir.path(), row.raw).size(), row.passes ? 0u : 2u);
  }
  // Missing files are problems too, one for each.
  const quillonet::testing::TempDir empty;
  EXPECT_EQ(listFileProblems(empty.path(), false).size(), 2u);
}

}  // namespace
}  // namespace quillonet::ui
