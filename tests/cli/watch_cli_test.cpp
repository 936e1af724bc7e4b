// quillonet-cli watch end to end: the built program keeps an index file current while the
// test changes its tree, searched through the file as any other process would, and is
// stopped by a signal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "testing/child_process.h"
#include "testing/cli_run.h"
#include "testing/temp_dir.h"

namespace quillonet {
namespace {

using testing::readFile;
using testing::TempDir;

constexpr const char* kCli = QUILLONET_BIN_DIR "/quillonet-cli";
const std::string kLists = QUILLONET_FIXTURE_DIR "/lists";
// Only ends a test that fails; nothing here is timed.
constexpr auto kGiveUp = std::chrono::seconds(20);

// Every test gets a tree and an index file of its own. The build and the watch are given the same
// lists, so both choose words and files by the same rules.
class WatchCliTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_dir.write("docs/alpha.txt", "firstword");
    m_dir.write("docs/sub/beta.txt", "secondword");
    m_dir.write("docs/sub/gone.txt", "thirdword");
    // A fatal failure here keeps the test body from running, so no watch is started on an index
    // that was not built.
    ASSERT_EQ(cli({"build", m_dir.file("docs"), "-o", m_index, "--lists", kLists}).exitCode, 0);
  }

  testing::CliOutcome cli(const std::vector<std::string>& arguments) {
    return testing::runCliProgram(kCli, arguments, m_dir.path());
  }

  // The paths that `search` finds in the index file for `word`, sorted.
  std::vector<std::string> found(const std::string& word) {
    std::vector<std::string> paths;
    const std::string out = cli({"search", m_index, word}).out;
    // For "/d/a\n/d/b\n" the lines start at 0 and 5, and `at` then reaches 10, the size, which
    // ends the loop. Empty output gives an empty list.
    for (std::size_t at = 0; at < out.size();) {
      const std::size_t end = out.find('\n', at);
      paths.push_back(out.substr(at, end - at));
      at = end + 1;
    }
    std::sort(paths.begin(), paths.end());
    return paths;
  }

  // Waits until `search` for `word` finds `paths`.
  bool eventuallyFound(const std::string& word, const std::vector<std::string>& paths) {
    // The steady clock is not moved by changes to the system time. The limit is looked at only
    // after a search that did not match, so a late match still counts.
    const auto end = std::chrono::steady_clock::now() + kGiveUp;
    while (found(word) != paths) {
      if (std::chrono::steady_clock::now() > end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return true;
  }

  testing::ChildProcess startWatch() {
    std::vector<std::string> arguments = {kCli, "watch", m_index, "--lists", kLists};
    const std::string err = m_dir.file("watch-err");
    // The lambda holds copies of the strings, and `mutable` lets it take the writable pointers
    // that `execv` asks for. Codes 98 and 99 show that the program never started, and `_exit`
    // skips the exit handlers inherited from the test process.
    return testing::ChildProcess([=]() mutable {
      const int errFd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (errFd < 0 || ::dup2(errFd, 2) < 0) ::_exit(99);
      std::vector<char*> argv;
      for (std::string& a : arguments) argv.push_back(a.data());
      // `execv` finds the end of the arguments by this null pointer.
      argv.push_back(nullptr);
      ::execv(kCli, argv.data());
      ::_exit(98);
    });
  }

  // Must stay ahead of `m_index`, whose initializer calls it: members are initialized in the order
  // of their declaration.
  TempDir m_dir;
  const std::string m_index = m_dir.file("x.qlx");
};

TEST_F(WatchCliTest, SearchFindsWhatTheTreeHoldsNowUntilASignalStopsIt) {
  // Nothing here waits for a sign that the watch is ready, so the first changes may come before or
  // after it looks at the tree. They must be found either way.
  testing::ChildProcess watch = startWatch();
  const std::string alpha = m_dir.file("docs/alpha.txt");
  const std::string made = m_dir.file("docs/new/deep/made.txt");
  const std::string moved = m_dir.file("docs/moved.txt");
  // Two rounds of changes, each searched for once the file holds it.
  m_dir.write("docs/alpha.txt", "firstword appended");
  // The directories new/deep do not exist when the watch starts, so this file also tests that
  // directories made later are followed.
  m_dir.write("docs/new/deep/made.txt", "madeword");
  EXPECT_TRUE(eventuallyFound("appended", {alpha}));
  EXPECT_TRUE(eventuallyFound("madeword", {made}));
  std::rename(made.c_str(), moved.c_str());
  std::remove(m_dir.file("docs/sub/gone.txt").c_str());
  // The whole list is compared, so the old path must be gone as well as the new one present.
  EXPECT_TRUE(eventuallyFound("madeword", {moved}));
  EXPECT_TRUE(eventuallyFound("thirdword", {}));
  watch.kill(SIGTERM);
  const testing::ChildOutcome outcome = watch.wait();
  // `exited` tells a normal end from death by the signal: the program has to handle SIGTERM and
  // return 0 itself.
  EXPECT_TRUE(outcome.exited);
  EXPECT_EQ(outcome.exitCode, 0);
  // Read only after `wait`, when the child has ended and writes no more to the file.
  const std::string err = readFile(m_dir.file("watch-err"));
  EXPECT_NE(err.find("watching '" + m_dir.file("docs") + "'"), std::string::npos) << err;
  EXPECT_EQ(cli({"check", m_index}).exitCode, 0);
}

TEST_F(WatchCliTest, SigintSavesAndEnds) {
  testing::ChildProcess watch = startWatch();
  m_dir.write("docs/alpha.txt", "firstword appended");
  EXPECT_TRUE(eventuallyFound("appended", {m_dir.file("docs/alpha.txt")}));
  watch.kill(SIGINT);
  const testing::ChildOutcome outcome = watch.wait();
  EXPECT_TRUE(outcome.exited);
  EXPECT_EQ(outcome.exitCode, 0);
}

// A file that exists but holds no index gives 2, and a command line without a file gives 64. Both
// commands have to end by themselves, as no signal is sent.
TEST_F(WatchCliTest, AFileThatCannotBeLoadedIsRefused) {
  m_dir.write("bad.qlx", "not an index");
  const testing::CliOutcome outcome = cli({"watch", m_dir.file("bad.qlx"), "--lists", kLists});
  EXPECT_EQ(outcome.exitCode, 2);
  EXPECT_EQ(cli({"watch"}).exitCode, 64);
}

}  // namespace
}  // namespace quillonet
