/*
 * Checks opening a text file under a guard and judging the version number in its first line. Each
 * test pairs a temporary folder with a LineFile built on the test program's pendingIoError; the
 * open hands its code back in `failure`, and the version check reads from the file just opened. A
 * failed open or check leaves the file closed, so only the passing paths close it themselves.
 */
#include "persistence/text_file_access.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/recorders.h"
#include "testing/temp_dir.h"

namespace quillonet {
namespace {

using testing::TempDir;
using testing::TestProgram;

constexpr StoreCapacities kSmall{10, 10, 10};

TEST(OpenTextForReading, OpensAnExistingFile) {
  TempDir dir;
  TestProgram t(kSmall);
  LineFile file(t.program.pendingIoError);
  // Starts away from 0, so the check for 0 shows that the open wrote it.
  std::int32_t failure = -1;
  ASSERT_TRUE(openTextForReading(t.program, file, dir.write("a.txt", "x\r\n"), failure));
  EXPECT_EQ(failure, 0);
  EXPECT_TRUE(file.isOpenForReading());
  EXPECT_EQ(file.readLine(5), "x");
  file.close();
}

TEST(OpenTextForReading, GivesTheCodeOfAMissingFileAndShowsNothing) {
  TempDir dir;
  TestProgram t(kSmall);
  LineFile file(t.program.pendingIoError);
  const std::string name = dir.file("missing.qlx");
  std::int32_t failure = 0;
  EXPECT_FALSE(openTextForReading(t.program, file, name, failure));
  EXPECT_EQ(failure, 2);
  EXPECT_FALSE(file.isOpen());
  EXPECT_TRUE(t.dialog.shown.empty());
  // The code is handed over in `failure` and must not stay pending as well, or a later check would
  // blame another operation for it.
  EXPECT_EQ(t.program.pendingIoError.peek(), 0) << "the guarded open took the code";
}

TEST(GuardedOpen, AnEarlierUncheckedErrorDoesNotFailTheNextOpen) {
  TempDir dir;
  TestProgram t(kSmall);
  LineFile file(t.program.pendingIoError);
  // Left pending on purpose: an open that took this old code for its own result would fail here
  // with 106.
  t.program.pendingIoError.record(106);
  std::int32_t failure = -1;
  EXPECT_TRUE(openTextForReading(t.program, file, dir.write("a.txt", "1\r\n"), failure));
  EXPECT_EQ(failure, 0);
  file.close();
}

TEST(GuardedOpen, ANameLongerThan250CharactersIsRefusedWhole) {
  TempDir dir;
  TestProgram t(kSmall);
  LineFile file(t.program.pendingIoError);
  std::string name = dir.path() + "/";
  // Pads the whole path to exactly 250 characters: a folder of 20 and its slash leave 229 to fill.
  // The folder's path must be shorter than 250, or the unsigned subtraction wraps.
  name += std::string(250 - name.size(), 'n');
  dir.write(name.substr(dir.path().size() + 1), "ok\r\n");
  std::int32_t failure = -1;
  EXPECT_TRUE(openTextForReading(t.program, file, name, failure));
  EXPECT_EQ(file.readLine(5), "ok");
  file.close();

  // Its first 250 characters name the file above: it is not opened.
  const std::string longer = name + "_beyond_250";
  EXPECT_FALSE(openTextForReading(t.program, file, longer, failure));
  EXPECT_FALSE(file.isOpen());
  // 3 sets this refusal apart from the 2 that a missing file gives.
  EXPECT_EQ(failure, 3) << "path not found";
}

struct VersionCase {
  const char* name;
  std::string bytes;
  bool passes;
};

// Spaces, one sign and leading zeros may stand before the number, but nothing may follow it. Only
// CR ends a line, so "10\nsecond\n" is one line and fails. 4294967306 is 2^32 + 10 and would pass
// as 10 if it wrapped. Of a long line the first 250 characters count: 248 blanks leave room for
// "10", 249 only for "1".
const VersionCase kVersionLines[] = {
    {"10", "10\r\nsecond\r\n", true},
    {"blanks before", "  10\r\nsecond\r\n", true},
    {"plus sign", "+10\r\nsecond\r\n", true},
    {"blanks then sign", "  +10\r\nsecond\r\n", true},
    {"leading zeros", "0010\r\nsecond\r\n", true},
    {"CR alone ends it", "10\rsecond\r\n", true},
    {"blank after", "10 \r\nsecond\r\n", false},
    {"letter after", "10x\r\nsecond\r\n", false},
    {"blank inside", "1 0\r\nsecond\r\n", false},
    {"blank after the sign", "+ 10\r\nsecond\r\n", false},
    {"tab before", "\t10\r\nsecond\r\n", false},
    {"minus", "-10\r\nsecond\r\n", false},
    {"eleven", "11\r\nsecond\r\n", false},
    {"empty first line", "\r\nsecond\r\n", false},
    {"empty file", "", false},
    {"only blanks", "   \r\nsecond\r\n", false},
    {"LF line ends run on", "10\nsecond\n", false},
    {"too large for 32 bits", "4294967306\r\nsecond\r\n", false},
    {"300 characters, 10 within the first 250",
     std::string(248, ' ') + "10" + std::string(50, 'x') + "\r\nsecond\r\n", true},
    {"300 characters, 10 across the 250th",
     std::string(249, ' ') + "10" + std::string(49, 'x') + "\r\nsecond\r\n", false},
};

TEST(CheckFormatVersion, JudgesTheWholeFirstLine) {
  for (const VersionCase& row : kVersionLines) {
    SCOPED_TRACE(row.name);
    TempDir dir;
    TestProgram t(kSmall);
    LineFile file(t.program.pendingIoError);
    const std::string name = dir.write("v.qlx", row.bytes);
    std::int32_t failure = -1;
    ASSERT_TRUE(openTextForReading(t.program, file, name, failure));
    const VersionCheck check = checkFormatVersion(t.program, file, 10);
    EXPECT_EQ(check.result,
              row.passes ? VersionCheck::Result::Matches : VersionCheck::Result::Wrong);
    if (row.passes) {
      // For the row of 300 characters this also shows that the rest of the cut line is skipped,
      // not read as the next line.
      EXPECT_EQ(file.readLine(250), "second") << "positioned at the second line";
      file.close();
    } else {
      EXPECT_FALSE(file.isOpen()) << "a failed check closes the file";
    }
    EXPECT_TRUE(t.dialog.shown.empty());
  }
}

TEST(CheckFormatVersion, ComparesWithTheExpectedValue) {
  TempDir dir;
  TestProgram t(kSmall);
  LineFile file(t.program.pendingIoError);
  // A minus sign is read as part of the number: "-10" fails above because its value is not 10,
  // while "-3" matches -3.
  const std::string name = dir.write("v.txt", "-3\r\n");
  std::int32_t failure = -1;
  ASSERT_TRUE(openTextForReading(t.program, file, name, failure));
  EXPECT_EQ(checkFormatVersion(t.program, file, -3).result, VersionCheck::Result::Matches);
  file.close();
}

}  // namespace
}  // namespace quillonet
