// The store grows with what it holds; when the system cannot give it the memory for a
// build, a load or a save, quillonet-cli says so and ends with exit code 71, leaving the
// index file as it was and no new file beside it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "testing/child_process.h"
#include "testing/temp_dir.h"

namespace quillonet {
namespace {

using testing::readFile;
using testing::TempDir;

constexpr const char* kCli = QUILLONET_BIN_DIR "/quillonet-cli";
// The address space that ICU's data file takes when the program starts (mapped, read
// only where a word needs it).
constexpr unsigned kIcuMegabytes = 36;

// Runs quillonet-cli with `arguments` in a child whose address space is `megabytes`;
// its exit code (or -1 when it did not exit) and what it wrote to standard error.
struct LimitedRun {
  int code = -1;
  std::string errors;
};

LimitedRun runLimited(TempDir& dir, unsigned megabytes, std::vector<std::string> arguments) {
  const std::string err = dir.file("err");
  const pid_t pid = ::fork();
  if (pid == 0) {
    const rlimit limit{megabytes << 20, megabytes << 20};
    const int errFd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int nullFd = ::open("/dev/null", O_WRONLY);
    if (::setrlimit(RLIMIT_AS, &limit) != 0 || errFd < 0 || ::dup2(errFd, 2) < 0 ||
        ::dup2(nullFd, 1) < 0)
      ::_exit(99);
    // The images of loaded indexes go beside the fixture, not into the tests' cache.
    if (::setenv("XDG_CACHE_HOME", dir.file("cache").c_str(), 1) != 0) ::_exit(97);
    std::vector<char*> argv{const_cast<char*>(kCli)};
    for (std::string& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(kCli, argv.data());
    ::_exit(98);
  }
  LimitedRun run;
  int status = 0;
  if (pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status))
    run.code = WEXITSTATUS(status);
  else if (WIFSIGNALED(status))
    run.errors = "killed by signal " + std::to_string(WTERMSIG(status)) + "\n";
  run.errors += readFile(err);
  return run;
}

// An index file of one document with `words` distinct words.
std::string manyWordsIndex(TempDir& dir, int words) {
  std::string text = "10\r\n" + std::to_string(words) + "\r\n1\r\n/d\r\n\r\nFALSE\r\n";
  for (int i = 0; i < words; ++i) text += "W" + std::to_string(10'000'000 + i) + "\r\n1\r\n";
  text += "/d/a.txt\r\n";
  return dir.write("many.qlx", text);
}

TEST(OutOfMemory, ALoadBeyondTheMemoryEndsWithAClearMessageAndItsOwnCode) {
  if (testing::kAddressSanitizer || testing::kThreadSanitizer)
    GTEST_SKIP() << "the sanitizer needs more address space than the limit allows";
  TempDir dir;
  const std::string index = manyWordsIndex(dir, 1'500'000);
  // 48 MB (and ICU's data) start the program but cannot hold a dictionary of 1,500,000
  // words.
  const LimitedRun small = runLimited(dir, 48 + kIcuMegabytes, {"info", index});
  EXPECT_EQ(small.code, cli::kExitOutOfMemory);
  EXPECT_EQ(small.errors,
            "Message: Out of memory: the index file could not be loaded. " + index + "\n");
  const LimitedRun enough = runLimited(dir, 512, {"info", index});
  EXPECT_EQ(enough.code, 0) << enough.errors;
}

TEST(OutOfMemory, ABuildBeyondTheMemoryWritesNoIndexAndEndsWithItsOwnCode) {
  if (testing::kAddressSanitizer || testing::kThreadSanitizer)
    GTEST_SKIP() << "the sanitizer needs more address space than the limit allows";
  TempDir dir;
  dir.mkdir("docs");
  std::string words;
  for (int i = 0; i < 1'500'000; ++i) words += "w" + std::to_string(10'000'000 + i) + " ";
  dir.write("docs/many.txt", words);
  const std::string index = dir.file("x.qlx");
  const LimitedRun run =
      runLimited(dir, 48 + kIcuMegabytes, {"build", dir.file("docs"), "-o", index});
  EXPECT_EQ(run.code, cli::kExitOutOfMemory);
  EXPECT_NE(run.errors.find("Out of memory: the index could not be built."), std::string::npos)
      << run.errors;
  EXPECT_FALSE(std::filesystem::exists(index));
}

// The names in `directory` other than those `expected` lists: a new file left behind.
std::vector<std::string> namesBeyond(const std::string& directory,
                                     std::vector<std::string> expected) {
  std::vector<std::string> names = testing::namesIn(directory);
  std::sort(expected.begin(), expected.end());
  std::vector<std::string> extra;
  for (const std::string& name : names)
    if (!std::binary_search(expected.begin(), expected.end(), name)) extra.push_back(name);
  return extra;
}

// Each command under a range of address-space limits, from one that barely starts the
// program to one that holds the whole index: it either does its work or ends with the
// out-of-memory code and its message, never by a signal, and never leaves a new file
// beside the index or the index file changed.
TEST(OutOfMemory, EveryCommandUnderAnyLimitEndsInItsWorkOrTheOutOfMemoryCode) {
  if (testing::kAddressSanitizer || testing::kThreadSanitizer)
    GTEST_SKIP() << "the sanitizer needs more address space than the limit allows";
  TempDir dir;
  dir.mkdir("docs");
  std::string words;
  for (int i = 0; i < 600'000; ++i) words += "w" + std::to_string(10'000'000 + i) + " ";
  dir.write("docs/many.txt", words);
  const std::string index = manyWordsIndex(dir, 600'000);
  const std::string before = readFile(index);
  // The megabytes beyond the least in which the program starts: a build runs out in its
  // walk, in its tables, then in the save that follows it (the search aids, the rows'
  // text); a load in its dictionary, then in its rows.
  struct Row {
    const char* command;
    std::vector<std::string> arguments;
    std::vector<unsigned> more;
  };
  const Row rows[] = {
      {"build", {"build", dir.file("docs"), "-o", index}, {0, 4, 8, 16, 32, 44, 48, 52, 56, 104}},
      {"info", {"info", index}, {0, 4, 16, 32, 64}},
      {"search", {"search", index, "w10000001"}, {0, 24, 64}},
  };

  // The least address space in which the program starts at all depends on its
  // libraries: the range begins there.
  unsigned least = 8;
  while (least < 256 && runLimited(dir, least, {"--version"}).code != 0) least += 2;
  for (const Row& row : rows) {
    int outOfMemory = 0;
    for (const unsigned more : row.more) {
      const unsigned megabytes = least + more;
      SCOPED_TRACE(std::string(row.command) + " in " + std::to_string(megabytes) + " MB");
      const LimitedRun run = runLimited(dir, megabytes, row.arguments);
      ASSERT_TRUE(run.code == 0 || run.code == cli::kExitOutOfMemory)
          << run.code << " " << run.errors;
      EXPECT_EQ(namesBeyond(dir.path(), {"docs", "many.qlx", "err", "cache"}),
                std::vector<std::string>());
      if (run.code == cli::kExitOutOfMemory) {
        ++outOfMemory;
        EXPECT_NE(run.errors.find("Out of memory: the index"), std::string::npos) << run.errors;
        EXPECT_EQ(readFile(index), before);
      }
      // A build that worked wrote its own index: the next rows read the one of before.
      if (run.code == 0 && std::string(row.command) == "build") dir.write("many.qlx", before);
    }
    EXPECT_GT(outOfMemory, 0) << row.command << ": no limit was tight enough";
  }
}

}  // namespace
}  // namespace quillonet
