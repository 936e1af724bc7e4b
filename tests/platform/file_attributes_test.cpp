/*
 * Compares the attribute number of many kinds of entry with the expected sum of bits, by full path
 * and through an open directory. Both ways must give the same number for the same entry. Links are
 * followed to their target, and -1 is the answer where no target can be reached.
 */
#include "platform/file_attributes.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "testing/temp_dir.h"

namespace quillonet::platform {
namespace {

using quillonet::testing::TempDir;

TEST(FileAttributes, ValuesFromWhatTheFileSystemSays) {
  TempDir dir;
  dir.mkdir("dir");
  dir.mkdir(".dotdir");
  dir.write("file.txt", "x");
  dir.write(".dotfile", "x");
  dir.write("readonly.txt", "x");
  ASSERT_EQ(::chmod(dir.file("readonly.txt").c_str(), 0444), 0);
  dir.write(".readonly", "x");
  ASSERT_EQ(::chmod(dir.file(".readonly").c_str(), 0400), 0);
  // Only the owner's write bit counts.
  dir.write("groupwrite.txt", "x");
  // In 0464 the group may write but the owner may not, so the file counts as read-only: 32 + 1 =
  // 33.
  ASSERT_EQ(::chmod(dir.file("groupwrite.txt").c_str(), 0464), 0);
  ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0644), 0);
  namespace fs = std::filesystem;
  fs::create_directory_symlink(dir.file("dir"), dir.file("dirlink"));
  fs::create_directory_symlink(dir.file("dir"), dir.file(".hiddenlink"));
  fs::create_symlink(dir.file("file.txt"), dir.file("filelink"));
  fs::create_symlink(dir.file("fifo"), dir.file("fifolink"));
  fs::create_symlink(dir.file("nothing"), dir.file("broken"));
  // Each link names the other, so following them never reaches a file. A link can be made before
  // its target exists.
  fs::create_symlink(dir.file("loop2"), dir.file("loop1"));
  fs::create_symlink(dir.file("loop1"), dir.file("loop2"));

  struct Row {
    const char* name;
    std::int32_t attributes;
  };
  // The values are sums: 1 read-only, 2 leading dot, 4 pipe, 16 directory, 32 ordinary file, 1024
  // link. So .readonly is 32 + 2 + 1 = 35, and .hiddenlink is 1024 + 16 + 2 = 1042, where the 2
  // comes from the link's own name.
  const Row rows[] = {
      {"dir", 16},          {".dotdir", 18},       {"file.txt", 32},       {".dotfile", 34},
      {"readonly.txt", 33}, {".readonly", 35},     {"groupwrite.txt", 33}, {"fifo", 4},
      {"dirlink", 1040},    {".hiddenlink", 1042}, {"filelink", 1056},     {"fifolink", 1028},
      {"broken", -1},       {"loop1", -1},         {"missing", -1},        {"file.txt/under", -1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(fileAttributes(dir.file(row.name)), row.attributes);
    // The same through the open directory, for the names directly in it.
    if (std::string(row.name).find('/') == std::string::npos) {
      const int fd = ::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY);
      ASSERT_GE(fd, 0);
      EXPECT_EQ(fileAttributesAt(fd, row.name), row.attributes);
      ::close(fd);
    }
  }
}

TEST(FileAttributes, DotEntriesAndTheRootAreDirectories) {
  TempDir dir;
  EXPECT_EQ(fileAttributes(dir.path() + "/."), 16);
  EXPECT_EQ(fileAttributes(dir.path() + "/.."), 16);
  EXPECT_EQ(fileAttributes("/"), 16);
  // The root held as the empty directory.
  EXPECT_EQ(fileAttributes(""), 16);
}

}  // namespace
}  // namespace quillonet::platform
