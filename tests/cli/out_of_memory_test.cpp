// The store grows with what it holds; when the system cannot give it the memory for a
// build or a load, quillonet-cli says so and ends with exit code 1, writing nothing.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "testing/child_process.h"
#include "testing/temp_dir.h"

namespace quillonet {
namespace {

using testing::readFile;
using testing::TempDir;

constexpr const char* kCli = QUILLONET_BIN_DIR "/quillonet-cli";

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
    if (::setrlimit(RLIMIT_AS, &limit) != 0 || errFd < 0 || ::dup2(errFd, 2) < 0) ::_exit(99);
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
  run.errors = readFile(err);
  return run;
}

// An index file of one document with `words` distinct words.
std::string manyWordsIndex(TempDir& dir, int words) {
  std::string text = "10\r\n" + std::to_string(words) + "\r\n1\r\n/d\r\n\r\nFALSE\r\n";
  for (int i = 0; i < words; ++i) text += "W" + std::to_string(10'000'000 + i) + "\r\n1\r\n";
  text += "/d/a.txt\r\n";
  return dir.write("many.qlx", text);
}

TEST(OutOfMemory, ALoadBeyondTheMemoryEndsWithAClearMessageAndCode1) {
  if (testing::kAddressSanitizer || testing::kThreadSanitizer)
    GTEST_SKIP() << "the sanitizer needs more address space than the limit allows";
  TempDir dir;
  const std::string index = manyWordsIndex(dir, 1'500'000);
  // 48 MB start the program but cannot hold a dictionary of 1,500,000 words.
  const LimitedRun small = runLimited(dir, 48, {"info", index});
  EXPECT_EQ(small.code, 1);
  EXPECT_EQ(small.errors,
            "Message: Out of memory: the index file could not be loaded. " + index + "\n");
  const LimitedRun enough = runLimited(dir, 512, {"info", index});
  EXPECT_EQ(enough.code, 0) << enough.errors;
}

TEST(OutOfMemory, ABuildBeyondTheMemoryWritesNoIndexAndEndsWithCode1) {
  if (testing::kAddressSanitizer || testing::kThreadSanitizer)
    GTEST_SKIP() << "the sanitizer needs more address space than the limit allows";
  TempDir dir;
  dir.mkdir("docs");
  std::string words;
  for (int i = 0; i < 1'500'000; ++i) words += "w" + std::to_string(10'000'000 + i) + " ";
  dir.write("docs/many.txt", words);
  const std::string index = dir.file("x.qlx");
  const LimitedRun run = runLimited(dir, 48, {"build", dir.file("docs"), "-o", index});
  EXPECT_EQ(run.code, 1);
  EXPECT_NE(run.errors.find("Out of memory: the index could not be built."), std::string::npos)
      << run.errors;
  EXPECT_FALSE(std::filesystem::exists(index));
}

}  // namespace
}  // namespace quillonet
