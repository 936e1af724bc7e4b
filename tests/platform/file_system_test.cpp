/*
 * Exercises helpers that make directories, create files, find the home directory and test whether
 * a path exists. Most tests work in their own temporary directory and look at the result on disk.
 * The tests of file rights and of the home directory change the umask or HOME, which belong to the
 * whole process.
 */
#include "platform/file_system.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <string>

#include "testing/temp_dir.h"

namespace quillonet::platform {
namespace {

using testing::readFile;
using testing::TempDir;

TEST(MakeDirectories, CreatesEveryDirectoryOnTheWay) {
  TempDir temp;
  EXPECT_TRUE(makeDirectories(temp.file("a/b/c")));
  EXPECT_TRUE(std::filesystem::is_directory(temp.file("a/b/c")));
  EXPECT_TRUE(makeDirectories(temp.file("a/b/c")));  // already there
  EXPECT_TRUE(makeDirectories(temp.file("a//d/")));
  EXPECT_TRUE(std::filesystem::is_directory(temp.file("a/d")));
  temp.write("file", "x");
  // An existing path is a success only if it is a directory; a file there, or on the way, makes
  // the call fail.
  EXPECT_FALSE(makeDirectories(temp.file("file")));
  EXPECT_FALSE(makeDirectories(temp.file("file/sub")));
}

TEST(WriteNewFile, WritesTheWholeTextOnlyWhereNothingIs) {
  TempDir temp;
  const std::string path = temp.file("new.txt");
  // The length 9 is given because the text holds a zero byte, at which a plain literal would end.
  EXPECT_TRUE(writeNewFile(path, std::string("line\n\0end", 9)));
  EXPECT_EQ(readFile(path), std::string("line\n\0end", 9));
  EXPECT_FALSE(writeNewFile(path, "other"));
  EXPECT_EQ(readFile(path), std::string("line\n\0end", 9));
  // Nothing but the file is left behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(temp.path()),
                          std::filesystem::directory_iterator()),
            1);
  EXPECT_FALSE(writeNewFile(temp.file("missing/new.txt"), "x"));
}

TEST(WriteNewFile, WritesOverTheNewFileAnEarlierRunOfTheSameProcessIdLeft) {
  TempDir temp;
  const std::string path = temp.file("entry.desktop");
  // The text is written first under the target's name with ".new-" and the process id added. Ids
  // are used again, so a leftover of that name must not block the write.
  const std::string left = temp.write("entry.desktop.new-" + std::to_string(::getpid()), "stale");
  EXPECT_TRUE(writeNewFile(path, "fresh"));
  EXPECT_EQ(readFile(path), "fresh");
  EXPECT_FALSE(pathExists(left));
}

TEST(WriteNewFile, GivesTheFileTheUsualRights) {
  TempDir temp;
  // Fixes the mask so the expected rights do not depend on the caller's: 0666 without 022 is 0644.
  const mode_t old = ::umask(022);
  ASSERT_TRUE(writeNewFile(temp.file("f"), "x"));
  ::umask(old);
  struct stat facts {};
  ASSERT_EQ(::stat(temp.file("f").c_str(), &facts), 0);
  EXPECT_EQ(facts.st_mode & 0777, 0644u);
}

TEST(HomeDirectory, WithoutHomeInTheEnvironmentIsTheUsersEntry) {
  const char* set = std::getenv("HOME");
  // Copied because the pointer from getenv may no longer hold the old value once the variable is
  // changed.
  const std::string home = set != nullptr ? set : "";
  const passwd* entry = ::getpwuid(::getuid());
  ASSERT_NE(entry, nullptr);
  for (const char* value : {static_cast<const char*>(nullptr), ""}) {
    SCOPED_TRACE(value == nullptr ? "unset" : "empty");
    if (value == nullptr)
      ::unsetenv("HOME");
    else
      ::setenv("HOME", value, 1);
    EXPECT_EQ(homeDirectory(), entry->pw_dir);
  }
  if (set != nullptr) ::setenv("HOME", home.c_str(), 1);
}

// The link itself counts, whether or not its target exists.
TEST(PathExists, CountsADanglingLink) {
  TempDir temp;
  EXPECT_FALSE(pathExists(temp.file("link")));
  std::filesystem::create_symlink(temp.file("nowhere"), temp.file("link"));
  EXPECT_TRUE(pathExists(temp.file("link")));
  EXPECT_TRUE(pathExists(temp.path()));
}

}  // namespace
}  // namespace quillonet::platform
