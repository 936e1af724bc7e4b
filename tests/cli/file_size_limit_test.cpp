// A file-size limit (ulimit -f) under which a save cannot be written whole: both programs
// ignore the signal the system sends past the limit, so the write fails with its error
// and the save takes its ordinary failure path. The tests leave the signal as the system
// sets it (it ends the process) in the processes they start: the programs themselves
// must ignore it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "testing/temp_dir.h"

extern char** environ;

namespace quillonet {
namespace {

using testing::namesIn;
using testing::readFile;
using testing::TempDir;

constexpr const char* kCli = QUILLONET_BIN_DIR "/quillonet-cli";
constexpr const char* kWindows = QUILLONET_BIN_DIR "/quillonet";

std::string listFile(int freeLines, const std::string& entry) {
  std::string text = "10\r\n";
  for (int i = 0; i < freeLines; ++i) text += "free\r\n";
  return text + entry + "\r\n";
}

TEST(FileSizeLimit, ASaveBeyondTheLimitFailsWithAMessageAndKeepsTheOldFile) {
  TempDir dir;
  dir.write("lists/no_index_words.txt", listFile(5, "THE"));
  dir.write("lists/file_extensions_for_index.txt", listFile(10, "*.txt"));
  // Two thousand words: an index of about 25 KB, far beyond the limit of 4 KB.
  std::string words;
  for (int i = 0; i < 2000; ++i) words += "word" + std::to_string(10000 + i) + " ";
  dir.write("docs/many.txt", words);
  const std::string oldIndex = "10\r\n0\r\n0\r\n/old\r\n\r\nFALSE\r\n";
  const std::string index = dir.write("out/index.qlx", oldIndex);
  const std::string err = dir.file("err");

  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    const rlimit limit{4096, 4096};
    const int errFd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (::signal(SIGXFSZ, SIG_DFL) == SIG_ERR || ::setrlimit(RLIMIT_FSIZE, &limit) != 0 ||
        errFd < 0 || ::dup2(errFd, 2) < 0)
      ::_exit(99);
    const std::string docs = dir.file("docs");
    const std::string lists = dir.file("lists");
    ::execl(kCli, kCli, "build", docs.c_str(), "-o", index.c_str(), "--lists", lists.c_str(),
            static_cast<char*>(nullptr));
    ::_exit(98);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 2);
  EXPECT_EQ(readFile(err),
            "Check while file write procedure: Error 101: Disk write error " + index + "\n");
  EXPECT_EQ(readFile(index), oldIndex);
  EXPECT_EQ(namesIn(dir.file("out")), std::vector<std::string>{"index.qlx"});
}

// The signals a process ignores, from its status in /proc.
unsigned long long ignoredSignals(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("SigIgn:", 0) == 0) return std::stoull(line.substr(7), nullptr, 16);
  return 0;
}

TEST(FileSizeLimit, TheWindowsIgnoreTheSignalToo) {
  if (!std::filesystem::exists(kWindows)) GTEST_SKIP() << "built without the windows";
  TempDir home;
  const std::string config = home.mkdir("config");
  const std::string data = home.mkdir("data");
  const std::vector<std::string> environment = {
      "QT_QPA_PLATFORM=offscreen", "HOME=" + home.path(), "XDG_CONFIG_HOME=" + config,
      "XDG_DATA_HOME=" + data, "XDG_RUNTIME_DIR=" + home.path()};
  std::vector<char*> envp;
  for (const std::string& e : environment) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGXFSZ);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  char* argv[] = {const_cast<char*>(kWindows), nullptr};
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, kWindows, &actions, &attributes, argv, envp.data()), 0);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);

  // Set first thing in main; looked for until the program has run for a while.
  const unsigned long long bit = 1ull << (SIGXFSZ - 1);
  bool ignored = false;
  for (int tries = 0; tries < 200 && !ignored; ++tries) {
    ignored = (ignoredSignals(pid) & bit) != 0;
    if (!ignored) std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  ::kill(pid, SIGKILL);
  int status = 0;
  ::waitpid(pid, &status, 0);
  EXPECT_TRUE(ignored);
}

}  // namespace
}  // namespace quillonet
