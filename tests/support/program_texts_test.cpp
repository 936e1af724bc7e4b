/*
 * Pins the exact texts the support functions return: the revision string, the two kinds of window
 * caption and directories without trailing slashes. Most cases sit in tables, and SCOPED_TRACE
 * names the row a failed expectation belongs to.
 */
#include "support/program_texts.h"

#include <gtest/gtest.h>

#include <string>

namespace quillonet {
namespace {

TEST(ProgramTexts, RevisionIsTheFormatVersionTimesATenthThenBeta) {
  const struct {
    // The row -5 matters because -5 / 10 is 0 in integer arithmetic, so the sign would be lost if
    // it came from the quotient alone.
    std::int32_t version;
    const char* revision;
  } rows[] = {{10, "1.0beta"}, {7, "0.7beta"}, {123, "12.3beta"}, {0, "0.0beta"}, {-5, "-0.5beta"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.version);
    EXPECT_EQ(revisionText(row.version), row.revision);
  }
}

TEST(ProgramTexts, CaptionNamesTheIndexFileAndIsCutAt255Characters) {
  EXPECT_EQ(mainWindowCaption("/home/u/noname.qlx"),
            std::string_view("Quillonet   [/home/u/noname.qlx]"));
  // The prefix takes 13 characters; the path fills the rest and the ']' falls away.
  const std::string longPath(250, 'p');
  // Uncut, this would be 13 + 250 + 1 = 264 characters; 255 - 13 leaves 242 for the path.
  const Text255 caption = mainWindowCaption(longPath);
  EXPECT_EQ(caption.view(), "Quillonet   [" + std::string(242, 'p'));
}

TEST(ProgramTexts, CaptionOfAnIndexWithoutAFileNamesItsDirectory) {
  const struct {
    const char* directory;
    const char* caption;
  } rows[] = {{"/data/photos", "Quillonet   [untitled index of /data/photos]"},
              {"", "Quillonet   [untitled index of /]"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.directory);
    EXPECT_EQ(untitledIndexCaption(row.directory).view(), row.caption);
  }
  // The fixed part before the directory is 31 characters, so 31 + 300 + 1 = 332 has to be cut.
  EXPECT_EQ(untitledIndexCaption(std::string(300, 'd')).size(), 255u);
}

TEST(ProgramTexts, DirectoriesLoseEveryTrailingSlash) {
  const struct {
    const char* given;
    const char* held;
  } rows[] = {{"/home/u", "/home/u"},
              {"/home/u/", "/home/u"},
              {"/home/u//", "/home/u"},
              {"/", ""},
              {"", ""},
              {"//", ""},
              {"a/b/", "a/b"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.given);
    EXPECT_EQ(withoutTrailingSlashes(row.given), row.held);
  }
}

}  // namespace
}  // namespace quillonet
