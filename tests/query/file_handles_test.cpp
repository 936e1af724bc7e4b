// No file stays open after the operation that opened it: the descriptors of the process
// are the same before and after a build, a save, a load and a quick view, whether the
// operation succeeds or fails part way.
#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "app/index_load_and_save.h"
#include "app/quick_view_command.h"
#include "app/search_command.h"
#include "core/index_build.h"
#include "persistence/index_file.h"
#include "query/query.h"
#include "query/quick_view.h"
#include "testing/child_process.h"
#include "testing/recorders.h"
#include "testing/temp_dir.h"

namespace quillonet {
namespace {

using testing::TempDir;
using testing::TestProgram;

// The listing itself needs a descriptor, which is left out because it is closed again before the
// set is returned. If the directory cannot be opened the set is empty, and two empty sets would
// compare equal, so the tests skip themselves where /proc/self/fd does not exist.
std::set<int> openDescriptors() {
  std::set<int> descriptors;
  DIR* dir = ::opendir("/proc/self/fd");
  if (dir == nullptr) return descriptors;
  while (const dirent* e = ::readdir(dir)) {
    const std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    const int fd = std::stoi(name);
    if (fd != ::dirfd(dir)) descriptors.insert(fd);
  }
  ::closedir(dir);
  return descriptors;
}

// With 2 and "THE" the lines are 10, free, free and THE, each ended by CR LF, so the entry comes
// after all the free lines.
std::string listFile(int freeLines, const std::string& entry) {
  std::string text = "10\r\n";
  for (int i = 0; i < freeLines; ++i) text += "free\r\n";
  return text + entry + "\r\n";
}

class FileHandlesTest : public ::testing::Test {
 protected:
  // The fixture is constructed before the test body can skip, so the same check for /proc/self/fd
  // stands here and leaves the directory empty.
  FileHandlesTest() : m_test(StoreCapacities{50'000, 100, 10}) {
    if (!std::filesystem::exists("/proc/self/fd")) return;
    m_dir.write("program/no_index_words.txt", listFile(5, "THE"));
    m_dir.write("program/file_extensions_for_index.txt", listFile(10, "*.TXT"));
    m_test.program.programDirectory = m_dir.file("program");
    m_test.store.setIndexedDirectory(m_dir.mkdir("docs"));
    m_dir.write("docs/a.txt", "alpha words here");
    m_dir.write("docs/sub/b.txt", "beta words there");
    m_dir.mkdir("docs/folder.txt");  // tried, refused at the open
    // The name ends in .txt but the link leads to a directory. The build reports it as its one
    // problem and does not count it as a document.
    std::filesystem::create_symlink(m_dir.file("docs/folder.txt"), m_dir.file("docs/link.txt"));
  }

  // Runs `operation` and checks that it left the process's descriptors as they were.
  void expectNoneLeft(const char* what, const std::function<void()>& operation) {
    // Sets are compared rather than counts, so a descriptor closed by mistake cannot make up for
    // another one left open. An ASSERT that fails inside `operation` returns from the lambda only,
    // and the comparison below still runs.
    SCOPED_TRACE(what);
    const std::set<int> before = openDescriptors();
    operation();
    EXPECT_EQ(openDescriptors(), before);
  }

  TestProgram m_test;
  TempDir m_dir;
};

// The steps build on each other: the build fills the store, the save writes the file that is
// loaded later, and the search lists the documents for the views.
TEST_F(FileHandlesTest, BuildSaveLoadAndViewCloseWhatTheyOpen) {
  if (!std::filesystem::exists("/proc/self/fd")) GTEST_SKIP() << "no /proc/self/fd here";
  Program& program = m_test.program;
  ProgramViews& views = m_test.views;
  expectNoneLeft("build", [&] { buildIndex(program, views); });
  // Shows that the build really read a.txt and sub/b.txt and met the refused link; a build that
  // opened nothing would pass the descriptor check too.
  ASSERT_EQ(m_test.store.documentCount(), 2);
  ASSERT_EQ(m_test.program.buildReport.problems().size(), 1u) << "the refused link";

  const std::string index = m_dir.file("index.qlx");
  expectNoneLeft("save", [&] { ASSERT_TRUE(saveIndexFile(program, views, index)); });
  expectNoneLeft("save over the file", [&] { ASSERT_TRUE(saveIndexFile(program, views, index)); });
  expectNoneLeft("save into a missing directory",
                 [&] { ASSERT_FALSE(saveIndexFile(program, views, m_dir.file("missing/x.qlx"))); });
  expectNoneLeft("load", [&] { ASSERT_TRUE(loadIndexFile(program, views, index)); });
  expectNoneLeft("load of a missing file",
                 [&] { ASSERT_FALSE(loadIndexFile(program, views, m_dir.file("none.qlx"))); });
  const std::string wrongVersion = m_dir.write("eleven.qlx", "11\r\n0\r\n0\r\n");
  expectNoneLeft("load of a wrong version",
                 [&] { ASSERT_FALSE(loadIndexFile(program, views, wrongVersion)); });
  const std::string damaged = m_dir.write("damaged.qlx", "10\r\n5\r\n0\r\n/x\r\n\r\nFALSE\r\n");
  expectNoneLeft("load of a damaged file",
                 [&] { ASSERT_FALSE(loadIndexFile(program, views, damaged)); });

  // Both documents hold "words", and each holds it once, so one step to the next word already goes
  // past the last occurrence.
  m_test.mainWindow.query = "words";
  expectNoneLeft("search", [&] { search(program, views); });
  ASSERT_EQ(m_test.mainWindow.resultCount(), 2);
  expectNoneLeft("view", [&] { showSelectedDocument(program, views); });
  EXPECT_EQ(m_test.mainWindow.memo.size(), 1u);
  expectNoneLeft("view past the last occurrence", [&] { showNextWord(program, views); });
  std::filesystem::remove(m_dir.file("docs/a.txt"));
  m_test.mainWindow.selected = 0;
  expectNoneLeft("view of a removed document", [&] { showSelectedDocument(program, views); });
}

TEST_F(FileHandlesTest, ASaveThatFailsPartWayClosesItsFiles) {
  if (!std::filesystem::exists("/proc/self/fd")) GTEST_SKIP() << "no /proc/self/fd here";
  const std::string index = m_dir.write("index.qlx", "old");
  // The file size limit and the ignored signal apply to a whole process, and a lowered hard limit
  // cannot be raised again without privilege, so they are set in a child.
  const testing::ChildOutcome child = testing::runInChild([&](std::string& report) {
    ::signal(SIGXFSZ, SIG_IGN);
    // With SIGXFSZ ignored, a write past 16 KiB fails with an error the save can handle instead of
    // ending the process.
    const rlimit limit{16 * 1024, 16 * 1024};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return;
    m_test.store.registerDocument("/docs/one");
    // The words come to more than 400,000 characters against a limit of 16,384 bytes, so the save
    // runs out of room after it has begun to write.
    for (std::int32_t i = 1; i <= 50'000; ++i) m_test.store.appendEntry("WORD" + std::to_string(i));
    const std::set<int> before = openDescriptors();
    const bool saved = saveIndexFile(m_test.program, m_test.views, index);
    // Only a failed save with unchanged descriptors reports "closed". When setrlimit fails the
    // report is never set, and the expectation in the parent fails.
    report = saved ? "saved" : openDescriptors() == before ? "closed" : "left open";
  });
  EXPECT_EQ(child.report, "closed");
}

}  // namespace
}  // namespace quillonet
