// The store's tables are taken once at start-up; when the system cannot give them, the
// program ends at once with a clear message and exit code 1, before any other output.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "testing/child_process.h"
#include "testing/temp_dir.h"

namespace quillonet {
namespace {

using testing::readFile;
using testing::TempDir;

constexpr const char* kCli = QUILLONET_BIN_DIR "/quillonet-cli";

TEST(OutOfMemory, TooLittleAddressSpaceForTheStoreEndsTheProgramWithCode1) {
  if (testing::kAddressSanitizer)
    GTEST_SKIP() << "AddressSanitizer needs more address space than the limit allows";
  TempDir dir;
  const std::string docs = dir.mkdir("docs");
  dir.write("docs/a.txt", "some words");
  const std::string out = dir.file("out");
  const std::string err = dir.file("err");
  // 128 MB: enough to start the program, less than the entry table alone.
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    const rlimit limit{128u << 20, 128u << 20};
    const int outFd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int errFd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (::setrlimit(RLIMIT_AS, &limit) != 0 || outFd < 0 || errFd < 0 || ::dup2(outFd, 1) < 0 ||
        ::dup2(errFd, 2) < 0)
      ::_exit(99);
    const std::string index = dir.file("x.qlx");
    ::execl(kCli, kCli, "build", docs.c_str(), "-o", index.c_str(), static_cast<char*>(nullptr));
    ::_exit(98);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(readFile(err),
            "quillonet: out of memory: cannot allocate the entry word table (148 MB); "
            "the program cannot start.\n");
  EXPECT_EQ(readFile(out), "");
  EXPECT_FALSE(std::filesystem::exists(dir.file("x.qlx")));
}

}  // namespace
}  // namespace quillonet
