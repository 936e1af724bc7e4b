// quillonet-cli update, end to end: the built program brings an index file up to date with
// its tree, and its file then says what a new build's says.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "testing/cli_run.h"
#include "testing/temp_dir.h"

namespace quillonet {
namespace {

using testing::CliOutcome;
using testing::TempDir;

constexpr const char* kCli = QUILLONET_BIN_DIR "/quillonet-cli";

// Takes the arguments by value because `--classic` is appended to the caller's list. The flag goes
// last, behind the command and its operands.
CliOutcome cli(const TempDir& dir, std::vector<std::string> arguments, bool classic) {
  if (classic) arguments.emplace_back("--classic");
  return testing::runCliProgram(kCli, arguments, dir.path());
}

// The dump without its first line, which names the file.
std::string dumped(const TempDir& dir, const std::string& file) {
  // Both dumps run without `--classic`, whatever mode wrote the files, so a difference between
  // them comes from the files alone.
  const CliOutcome dump = cli(dir, {"dump", file}, false);
  EXPECT_EQ(dump.exitCode, 0) << dump.err;
  // Output without a line feed comes back whole: `find` gives npos, and npos + 1 wraps to 0.
  return dump.out.substr(dump.out.find('\n') + 1);
}

// Each row builds an index, changes the tree, updates the index and then builds a second one from
// the changed tree. The two dumps must agree, so the row needs no expected listing of its own.
TEST(UpdateCli, LeavesTheFileANewBuildWouldWrite) {
  struct Row {
    const char* name;
    bool classic;
    // The directories (below the test's own) and the options of the build.
    std::vector<std::string> build;
  };
  const Row rows[] = {
      {"a binary file", false, {"docs"}},
      {"classic, a text file", true, {"docs"}},
      {"two folders, what to leave out, no subfolders",
       false,
       {"docs", "other", "--exclude", "*.md", "--no-subdirs"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TempDir dir;
    dir.write("docs/a.txt", "alpha beta gamma");
    dir.write("docs/sub/b.txt", "beta delta");
    dir.write("docs/sub/c.txt", "epsilon");
    dir.write("other/o.txt", "omega");
    dir.write("other/o.md", "left out");
    // Words that start with '-' or '*' go to the program as they stand, and the rest become paths
    // below the test's directory: "docs" turns into a full path, while "--exclude" and "*.md"
    // stay.
    const auto buildInto = [&](const std::string& file) {
      std::vector<std::string> arguments{"build", "-o", file};
      for (const std::string& argument : row.build)
        arguments.push_back(
            argument.starts_with('-') || argument.starts_with('*') ? argument : dir.file(argument));
      return cli(dir, arguments, row.classic).exitCode;
    };
    const std::string index = dir.file("index.qlx");
    ASSERT_EQ(buildInto(index), 0);
    // The leading blank keeps the new word apart from "gamma"; without it the search below would
    // have to look for "gammaappendedword".
    std::ofstream(dir.file("docs/a.txt"), std::ios::app) << " appendedword";
    std::filesystem::remove(dir.file("docs/sub/c.txt"));
    dir.write("docs/sub/new.txt", "arrived");
    // Only the third row indexes `other`: there p.txt has to arrive and p.md has to stay out, and
    // in the other rows neither may turn up.
    dir.write("other/p.txt", "another arrived");
    dir.write("other/p.md", "left out too");
    // The update is given the index file but neither the folders nor the options of the build.
    const CliOutcome update = cli(dir, {"update", index}, row.classic);
    EXPECT_EQ(update.exitCode, 0) << update.err;
    const std::string fresh = dir.file("fresh.qlx");
    ASSERT_EQ(buildInto(fresh), 0);
    EXPECT_EQ(dumped(dir, index), dumped(dir, fresh));
    EXPECT_EQ(cli(dir, {"search", index, "appendedword"}, row.classic).out,
              dir.file("docs/a.txt") + "\n");
  }
}

TEST(UpdateCli, NothingChangedLeavesTheFileAlone) {
  TempDir dir;
  dir.write("docs/a.txt", "alpha beta gamma");
  const std::string index = dir.file("index.qlx");
  ASSERT_EQ(cli(dir, {"build", dir.file("docs"), "-o", index}, false).exitCode, 0);
  struct stat before {};
  ASSERT_EQ(::stat(index.c_str(), &before), 0);
  EXPECT_EQ(cli(dir, {"update", index}, false).exitCode, 0);
  struct stat after {};
  ASSERT_EQ(::stat(index.c_str(), &after), 0);
  // A new file renamed over the old one would have another inode number, and writing in place
  // would set a new modification time, so both are compared.
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
}

TEST(UpdateCli, RefusesWhatIsNoIndexFile) {
  TempDir dir;
  struct Row {
    const char* name;
    std::vector<std::string> arguments;
    int exitCode;
  };
  // Code 2 stands for a file that cannot be loaded and 64 for a wrong command line. Neither a.qlx
  // nor b.qlx exists, yet 64 is expected for the pair: the number of files is judged first.
  const Row rows[] = {
      {"missing file", {"update", dir.file("missing.qlx")}, 2},
      {"no file given", {"update"}, 64},
      {"two files", {"update", "a.qlx", "b.qlx"}, 64},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(cli(dir, row.arguments, false).exitCode, row.exitCode);
  }
}

}  // namespace
}  // namespace quillonet
