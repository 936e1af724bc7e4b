/*
 * Opens text files through the program's guarded open and judges their first line as a format
 * version. Failures are seen in what the recorded dialog shows and in whether the LineFile is
 * still open. The file and the program share pendingIoError, so a code left there by one step
 * could reach the next. checkFormatVersion needs a file that has just been opened: it reads the
 * first line and leaves the file either at the second line or closed.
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

TEST(OpenTextForReading, OpensAnExistingFileWithoutADialog) {
  TempDir dir;
  TestProgram t(kSmall);
  LineFile file(t.program.pendingIoError);
  ASSERT_TRUE(openTextForReading(t.program, file, dir.write("a.txt", "x\r\n")));
  EXPECT_TRUE(file.isOpenForReading());
  EXPECT_TRUE(t.dialog.shown.empty());
  EXPECT_EQ(file.readLine(5), "x");
  file.close();
}

TEST(OpenTextForReading, ShowsAMissingFileAndGoesOn) {
  TempDir dir;
  TestProgram t(kSmall);
  LineFile file(t.program.pendingIoError);
  const std::string name = dir.file("missing.qlx");
  EXPECT_FALSE(openTextForReading(t.program, file, name));
  EXPECT_FALSE(file.isOpen());
  ASSERT_EQ(t.dialog.shown.size(), 1u);
  const Message& m = t.dialog.shown[0];
  EXPECT_EQ(m.caption, "  Check while file open procedure");
  EXPECT_EQ(m.line1, "Error 2: file not found");
  EXPECT_EQ(m.line2, name);
  EXPECT_EQ(m.okCaption, "OK");
  EXPECT_EQ(m.secondCaption, "Cancel");
  EXPECT_FALSE(m.secondVisible);
  EXPECT_EQ(t.program.pendingIoError.peek(), 0) << "the guarded open took the code";
}

// The code recorded beforehand stands for an error nobody checked. The open has to drop it, or a
// file that opened well would be reported as failed.
TEST(GuardedOpen, AnEarlierUncheckedErrorDoesNotFailTheNextOpen) {
  TempDir dir;
  TestProgram t(kSmall);
  LineFile file(t.program.pendingIoError);
  t.program.pendingIoError.record(106);
  EXPECT_TRUE(openTextForReading(t.program, file, dir.write("a.txt", "1\r\n")));
  file.close();
  EXPECT_TRUE(t.dialog.shown.empty());
}

TEST(GuardedOpen, ANameLongerThan250CharactersIsRefusedWhole) {
  TempDir dir;
  TestProgram t(kSmall);
  LineFile file(t.program.pendingIoError);
  std::string name = dir.path() + "/";
  // Pads the path to exactly 250 characters, the longest that still opens. The count is unsigned,
  // so the directory and its slash must not be longer than 250 themselves.
  name += std::string(250 - name.size(), 'n');
  dir.write(name.substr(dir.path().size() + 1), "ok\r\n");
  EXPECT_TRUE(openTextForReading(t.program, file, name));
  EXPECT_EQ(file.readLine(5), "ok");
  file.close();

  // Its first 250 characters name the file above: it is not opened.
  const std::string longer = name + "_beyond_250";
  // This path has 261 characters. Cut to 250 it would name the existing file and open it, so the
  // refusal shows that the name is not shortened.
  EXPECT_FALSE(openTextForReading(t.program, file, longer));
  EXPECT_FALSE(file.isOpen());
  ASSERT_EQ(t.dialog.shown.size(), 1u);
  EXPECT_EQ(t.dialog.shown[0].line1, "Error 3: path not found");
  EXPECT_EQ(t.dialog.shown[0].line2, longer);
}

struct VersionCase {
  const char* name;
  std::string bytes;
  bool passes;
};

// Blanks, a sign and leading zeros may come before the digits, but nothing may follow them within
// the part that is read. 4294967306 is 2^32 + 10 and would pass as 10 if it wrapped. With 248
// blanks the 10 ends at character 250 and the x's are cut off; with 249 only the 1 is left.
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
    ASSERT_TRUE(openTextForReading(t.program, file, name));
    EXPECT_EQ(checkFormatVersion(t.program, file, name, 10), row.passes);
    if (row.passes) {
      EXPECT_TRUE(t.dialog.shown.empty());
      // For the row of 300 characters this also shows that the unread rest of the line is skipped
      // and not given as the next line.
      EXPECT_EQ(file.readLine(250), "second") << "positioned at the second line";
      file.close();
    } else {
      EXPECT_FALSE(file.isOpen()) << "a failed check closes the file";
      ASSERT_EQ(t.dialog.shown.size(), 1u);
      const Message& m = t.dialog.shown[0];
      EXPECT_EQ(m.caption, "  Check ");
      EXPECT_EQ(m.line1, " Verkeerde versie van de file: ");
      EXPECT_EQ(m.line2, name);
      EXPECT_EQ(m.okCaption, "OK ");
      EXPECT_FALSE(m.secondVisible);
    }
  }
}

// A minus sign is read as part of the number, so "-10" fails above because its value differs from
// 10.
TEST(CheckFormatVersion, ComparesWithTheExpectedValue) {
  TempDir dir;
  TestProgram t(kSmall);
  LineFile file(t.program.pendingIoError);
  const std::string name = dir.write("v.txt", "-3\r\n");
  ASSERT_TRUE(openTextForReading(t.program, file, name));
  EXPECT_TRUE(checkFormatVersion(t.program, file, name, -3));
  file.close();
}

}  // namespace
}  // namespace quillonet
