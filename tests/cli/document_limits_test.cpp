// quillonet-cli build over documents that are hard on a reader, made by the test: a stop
// signal ends the build while a reader is deep inside one, and a PDF reader that runs
// out of memory leaves its document reported, never the build crashed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "testing/child_process.h"
#include "testing/hostile_pdf.h"
#include "testing/temp_dir.h"

namespace quillonet {
namespace {

using testing::readFile;
using testing::TempDir;
using Clock = std::chrono::steady_clock;

constexpr const char* kCli = QUILLONET_BIN_DIR "/quillonet-cli";
const std::string kLists = QUILLONET_FIXTURE_DIR "/lists";

// quillonet-cli build of `dir`/docs into `dir`/x.qlx, standard error into `dir`/err, in
// an address space of `megabytes` (unlimited when 0).
testing::ChildProcess startBuild(const TempDir& dir, unsigned megabytes) {
  const std::string err = dir.file("err");
  std::vector<std::string> arguments = {
      kCli, "build", dir.file("docs"), "-o", dir.file("x.qlx"), "--lists", kLists};
  return testing::ChildProcess([=]() mutable {
    const rlimit limit{static_cast<rlim_t>(megabytes) << 20, static_cast<rlim_t>(megabytes) << 20};
    const int errFd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if ((megabytes > 0 && ::setrlimit(RLIMIT_AS, &limit) != 0) || errFd < 0 || ::dup2(errFd, 2) < 0)
      ::_exit(99);
    std::vector<char*> argv;
    for (std::string& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(kCli, argv.data());
    ::_exit(98);
  });
}

TEST(DocumentLimitsCli, AStopSignalEndsTheBuildWhateverAReaderIsDoing) {
  // Unstopped, the reader of the PDF gives it up at its time limit, 5 seconds in; the
  // text of 64 GB of NULs (a file with a hole, which takes no room) is read for a minute
  // by a reader that does not ask for a stop: the build is ended with the process.
  const struct {
    const char* name;
    int signal;
  } rows[] = {
      {"slow.pdf", SIGINT},
      {"slow.pdf", SIGTERM},
      {"zeros.txt", SIGINT},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.name) + " " + std::to_string(row.signal));
    TempDir dir;
    const std::string document = dir.file(std::string("docs/") + row.name);
    if (std::string(row.name) == "slow.pdf") {
      dir.write("docs/slow.pdf", testing::packedBlanksPdf(600));
    } else {
      dir.write("docs/zeros.txt", "");
      std::filesystem::resize_file(document, 64ULL << 30);
    }
    testing::ChildProcess build = startBuild(dir, 0);
    // Time to start and be well into the document.
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    const Clock::time_point sent = Clock::now();
    build.kill(row.signal);
    const testing::ChildOutcome outcome = build.wait();
    EXPECT_LT(Clock::now() - sent, std::chrono::seconds(3));
    EXPECT_TRUE(outcome.exited);
    EXPECT_EQ(outcome.exitCode, 128 + row.signal);
    EXPECT_NE(readFile(dir.file("err")).find("build stopped by signal"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir.file("x.qlx")));
  }
}

TEST(DocumentLimitsCli, APdfReaderOutOfMemoryLeavesItsDocumentReported) {
  if (testing::kAddressSanitizer || testing::kThreadSanitizer)
    GTEST_SKIP() << "the sanitizers need more address space than the limit allows";
  // One string of a gigabyte, in a file of a few kilobytes: its token outgrows 160 MB.
  TempDir dir;
  const std::string huge = dir.write("docs/huge.pdf", testing::hugeStringPdf(1024));
  dir.write("docs/note.txt", "harbour");
  testing::ChildProcess build = startBuild(dir, 160);
  const testing::ChildOutcome outcome = build.wait();
  const std::string errors = readFile(dir.file("err"));
  EXPECT_TRUE(outcome.exited) << errors;
  EXPECT_EQ(outcome.exitCode, 0) << errors;
  EXPECT_NE(errors.find("Indexed by its name only: "), std::string::npos) << errors;
  EXPECT_NE(errors.find(huge), std::string::npos) << errors;
  EXPECT_TRUE(std::filesystem::exists(dir.file("x.qlx")));
}

}  // namespace
}  // namespace quillonet
