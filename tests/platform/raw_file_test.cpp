/*
 * Checks the file wrapper that turns system errors into the program's own codes. An open returns
 * its code directly, with 0 for success, while read, write and rewind report failure through their
 * result and keep the code in lastError. The tests go from the bare translation of errno to real
 * files, pipes, sockets and links, where the same codes must come out.
 */
#include "platform/raw_file.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "testing/temp_dir.h"

namespace quillonet::platform {
namespace {

using quillonet::testing::TempDir;

TEST(RawFile, ErrnoBecomesTheProgramsCode) {
  struct Row {
    int error;
    std::int32_t reading;
    std::int32_t creating;
    std::int32_t writing;
  };
  // In this table only three errors depend on the operation. ENOENT is 2, but 3 when creating,
  // because then a directory on the way is what is missing. EIO and ENOSPC are 100 when reading
  // and 101 otherwise.
  const Row rows[] = {
      {ENOENT, 2, 3, 2},    {ENOTDIR, 3, 3, 3},      {ELOOP, 3, 3, 3},  {ENAMETOOLONG, 3, 3, 3},
      {EACCES, 5, 5, 5},    {EPERM, 5, 5, 5},        {EISDIR, 5, 5, 5}, {EROFS, 5, 5, 5},
      {ETXTBSY, 5, 5, 5},   {EMFILE, 4, 4, 4},       {ENFILE, 4, 4, 4}, {EBADF, 6, 6, 6},
      {EIO, 100, 101, 101}, {ENOSPC, 100, 101, 101},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.error);
    EXPECT_EQ(errorCodeFromErrno(row.error, false, false), row.reading);
    EXPECT_EQ(errorCodeFromErrno(row.error, true, true), row.creating);
    EXPECT_EQ(errorCodeFromErrno(row.error, false, true), row.writing);
  }
}

TEST(RawFile, FailedOpensGiveTheirCodes) {
  TempDir dir;
  dir.mkdir("sub");
  dir.write("file.txt", "x");
  // Opening a pipe for reading normally waits for a writer, so an open that waited would hang this
  // test.
  ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0644), 0);
  std::filesystem::create_symlink(dir.file("fifo"), dir.file("fifolink"));
  std::filesystem::create_symlink(dir.file("loop2"), dir.file("loop1"));
  std::filesystem::create_symlink(dir.file("loop1"), dir.file("loop2"));

  struct Row {
    const char* name;
    std::int32_t code;
  };
  const Row reading[] = {
      {"missing.txt", 2},
      {"nodir/missing.txt", 3},  // a directory on the way is missing
      {"file.txt/under", 3},     // a file in the place of a directory
      {"sub", 5},                // a directory is no document
      {"fifo", 5},               // opened without waiting for a writer, then refused
      {"fifolink", 5},
      {"loop1", 3},
      {"file.txt", 0},
  };
  for (const Row& row : reading) {
    SCOPED_TRACE(row.name);
    RawFile file;
    EXPECT_EQ(file.openForReading(dir.file(row.name)), row.code);
    // A refused open must leave nothing open, also where the system itself would have opened the
    // entry, as with the pipe.
    EXPECT_EQ(file.isOpen(), row.code == 0);
  }
  const Row writing[] = {
      {"nodir/new.txt", 3},  // creating in a missing directory
      {"sub", 5},
      {"new.txt", 0},
  };
  for (const Row& row : writing) {
    SCOPED_TRACE(row.name);
    RawFile file;
    EXPECT_EQ(file.openForWriting(dir.file(row.name)), row.code);
    EXPECT_EQ(file.isOpen(), row.code == 0);
  }
}

TEST(RawFile, ReadsWhatWasWritten) {
  TempDir dir;
  const std::string path = dir.file("data.bin");
  std::string bytes(300000, '\0');
  // The pattern repeats only after 256 bytes, since 7 and 256 share no factor, so most lost or
  // shifted blocks would show. It also contains zero bytes and both line end characters.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
  {
    RawFile out;
    ASSERT_EQ(out.openForWriting(path), 0);
    ASSERT_TRUE(out.write(bytes.data(), bytes.size()));
    ASSERT_TRUE(out.close());
  }
  RawFile in;
  ASSERT_EQ(in.openForReading(path), 0);
  // Ten bytes more than the file holds, so the read has to stop at the end and return 300000, the
  // true count.
  std::string back(bytes.size() + 10, '\0');
  EXPECT_EQ(in.read(back.data(), back.size()), bytes.size());
  back.resize(bytes.size());
  EXPECT_EQ(back, bytes);
  // At the end of the file a read gives 0, as a failed read does; only lastError can tell them
  // apart.
  EXPECT_EQ(in.read(back.data(), 1), 0u);
  // Opening for writing empties an existing file.
  RawFile again;
  ASSERT_EQ(again.openForWriting(path), 0);
  again.close();
  EXPECT_EQ(std::filesystem::file_size(path), 0u);
}

// Each operation gets a fresh object, so the 103 must come from that operation and not from the
// one before.
TEST(RawFile, AFileNotOpenRefusesEveryOperationWith103) {
  RawFile file;
  char byte = 0;
  EXPECT_EQ(file.read(&byte, 1), 0u);
  EXPECT_EQ(file.lastError(), 103);
  RawFile rewound;
  EXPECT_FALSE(rewound.rewind());
  EXPECT_EQ(rewound.lastError(), 103);
  RawFile written;
  EXPECT_FALSE(written.write("x", 1));
  EXPECT_EQ(written.lastError(), 103);
}

TEST(RawFile, AReadThatFailsAfterTheOpenGivesItsCode) {
  // The memory of this process is a regular file whose first page cannot be read.
  RawFile file;
  // The open has to succeed first, because the test is about an error that appears only in the
  // read.
  if (file.openForReading("/proc/self/mem") != 0) GTEST_SKIP() << "no /proc/self/mem here";
  char buffer[64];
  EXPECT_EQ(file.read(buffer, sizeof buffer), 0u);
  EXPECT_EQ(file.lastError(), 100);
}

TEST(RawFile, ASocketIsNoFileToRead) {
  // The system refuses to open a socket (ENXIO) rather than opening it as something
  // that is not a file; the program's answer is the same for both.
  TempDir dir;
  const std::string path = dir.file("socket.txt");
  const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(listener, 0);
  // Cleared to zeros because path.copy adds no terminator. The strict length check below keeps at
  // least one zero after the path.
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  ASSERT_LT(path.size(), sizeof address.sun_path);
  path.copy(address.sun_path, path.size());
  ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  std::filesystem::create_symlink(path, dir.file("link.txt"));
  RawFile file;
  EXPECT_EQ(file.openForReading(path), 5);
  EXPECT_EQ(file.openForReading(dir.file("link.txt")), 5);
  EXPECT_FALSE(file.isOpen());
  ::close(listener);
}

TEST(RawFile, ReadOnlyFileRefusesWritingForOrdinaryUsers) {
  // The superuser may write whatever the mode bits say, so the open would succeed.
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not stop the superuser";
  TempDir dir;
  const std::string path = dir.write("locked.txt", "x");
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
  RawFile file;
  EXPECT_EQ(file.openForWriting(path), 5);
  // The same object can be used again after a refused open.
  EXPECT_EQ(file.openForReading(path), 0);
}

}  // namespace
}  // namespace quillonet::platform
