/*
 * Checks replacing a file by way of a temporary one beside it. begin makes the temporary file, its
 * bytes come through temporaryPath or writeAt, and commit puts it in the target's place; until
 * then the target keeps its old bytes. Counting the folder's entries shows whether a temporary
 * file was left behind.
 */
#include "platform/replace_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "testing/temp_dir.h"

namespace quillonet::platform {
namespace {

using quillonet::testing::readFile;
using quillonet::testing::TempDir;

// Counts files and folders directly inside, names with a leading dot too, so the temporary file is
// counted.
std::size_t entriesIn(const std::string& directory) {
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(directory)) ++count;
  return count;
}

TEST(FileReplacement, TheNewFileTakesThePlaceOfTheOldOnlyAtTheCommit) {
  TempDir dir;
  const std::string target = dir.write("index.qlx", "old");
  FileReplacement replacement;
  ASSERT_EQ(replacement.begin(target), 0);
  const std::string temporary = replacement.temporaryPath();
  // rfind from position 0 can match only at the start, so this asks whether the path begins with
  // the prefix.
  EXPECT_EQ(temporary.rfind(dir.file(".index.qlx."), 0), 0u) << temporary;
  EXPECT_EQ(temporary.size(), dir.file(".index.qlx.qlnew-").size() + 16);
  // The unnamed stream closes at the end of the statement, so the bytes are in the file before the
  // commit.
  std::ofstream(temporary, std::ios::binary) << "new";
  EXPECT_EQ(readFile(target), "old");
  ASSERT_EQ(replacement.commit(), 0);
  EXPECT_EQ(readFile(target), "new");
  EXPECT_EQ(entriesIn(dir.path()), 1u);
}

TEST(FileReplacement, AnAbandonedOrForgottenReplacementLeavesNothing) {
  TempDir dir;
  const std::string target = dir.write("index.qlx", "old");
  {
    FileReplacement replacement;
    ASSERT_EQ(replacement.begin(target), 0);
    EXPECT_EQ(entriesIn(dir.path()), 2u);
    replacement.abandon();
    EXPECT_EQ(entriesIn(dir.path()), 1u);
    // The same object can begin again after abandon; this one is left for the destructor at the
    // end of the block.
    ASSERT_EQ(replacement.begin(target), 0);
  }
  EXPECT_EQ(entriesIn(dir.path()), 1u);
  EXPECT_EQ(readFile(target), "old");
}

// Runs put at their offsets, in any order, make the new file; the gap between them reads
// as zeros.
TEST(FileReplacement, RunsWrittenAtTheirOffsetsMakeTheNewFile) {
  TempDir dir;
  const std::string target = dir.write("index.qlx", "old");
  FileReplacement replacement;
  EXPECT_EQ(replacement.writeAt(0, "x", 1), 103) << "nothing begun";
  ASSERT_EQ(replacement.begin(target), 0);
  // "tail" fills bytes 6 to 9 and "head" bytes 0 to 3, so bytes 4 and 5 are never written.
  ASSERT_EQ(replacement.writeAt(6, "tail", 4), 0);
  replacement.startWriteback(6, 4);
  ASSERT_EQ(replacement.writeAt(0, "head", 4), 0);
  EXPECT_EQ(readFile(target), "old");
  ASSERT_EQ(replacement.commit(), 0);
  // The length of 10 is given because a string made from the literal alone would end at the first
  // zero, after "head".
  EXPECT_EQ(readFile(target), std::string("head\0\0tail", 10));
}

TEST(FileReplacement, FailuresGiveTheProgramsCodes) {
  TempDir dir;
  FileReplacement replacement;
  EXPECT_EQ(replacement.begin(dir.file("missing/index.qlx")), 3);
  // A plain file standing where a folder is needed gives the same code as a missing folder.
  EXPECT_EQ(replacement.begin(dir.write("file", "x") + "/index.qlx"), 3);
  EXPECT_EQ(replacement.begin(dir.mkdir("folder")), 5);
  EXPECT_EQ(replacement.commit(), 103) << "nothing begun";

  // A target that became a directory while the new file was written: the rename fails,
  // the new file is removed and the directory is left as it is.
  const std::string target = dir.write("late.qlx", "old");
  ASSERT_EQ(replacement.begin(target), 0);
  std::filesystem::remove(target);
  dir.write("late.qlx/inside", "x");
  EXPECT_EQ(replacement.commit(), 5);
  EXPECT_TRUE(std::filesystem::is_directory(target));
  EXPECT_EQ(entriesIn(dir.path()), 3u);  // file, folder, late.qlx
}

}  // namespace
}  // namespace quillonet::platform
