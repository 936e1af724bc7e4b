// Builds over trees that fight back: entries that are no files (sockets, devices, links
// to devices and in loops), files that change between the directory search and the
// open or while they are read, entries the user may not read, names that are not UTF-8,
// paths of 4,000 bytes and a directory of 100,000 entries. Every build must end, read
// nothing past the end of anything, and show what the build shows for such entries.
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "app/index_load_and_save.h"
#include "app/quick_view_command.h"
#include "core/byte_classes.h"
#include "core/index_build.h"
#include "persistence/index_file.h"
#include "persistence/io_error_text.h"
#include "query/quick_view.h"
#include "testing/child_process.h"
#include "testing/recorders.h"
#include "testing/temp_dir.h"

namespace quillonet {
namespace {

using testing::ChildOutcome;
using testing::runInChild;
using testing::TempDir;
using testing::TestProgram;

std::string listFile(int freeLines, const std::vector<std::string>& entries) {
  std::string text = "10\r\n";
  for (int i = 0; i < freeLines; ++i) text += "free\r\n";
  for (const std::string& entry : entries) text += entry + "\r\n";
  return text;
}

// A build dialog that runs a hook whenever the build shows the path it is about to open,
// which is the moment between the directory search and the open.
class HookedBuildDialog : public BuildDialogView {
 public:
  void setStatusText(std::string_view text) override {
    statusHistory.emplace_back(text);
    const std::string path(text.substr(std::min<std::size_t>(2, text.size())));
    if (const auto hook = beforeOpen.find(path); hook != beforeOpen.end()) hook->second();
  }
  bool includeSubdirectories() const override { return true; }
  bool stopRequested() const override { return false; }
  std::map<std::string, std::function<void()>> beforeOpen;
  std::vector<std::string> statusHistory;
};

// The list files in a program directory and a documents directory, over the recorders
// with a build dialog of the test's own.
class HostileTreeTest : public ::testing::Test {
 protected:
  HostileTreeTest()
      : m_views{m_test.dialog, m_test.mainWindow, m_buildDialog, m_test.dailyRebuildDialog},
        m_program(m_test.store) {
    m_program.compatibility = testing::kClassic;
    m_dir.write("program/no_index_words.txt", listFile(5, {"THE"}));
    m_dir.write("program/file_extensions_for_index.txt", listFile(10, {"*.TXT"}));
    m_program.programDirectory = m_dir.file("program");
    m_docs = m_dir.mkdir("docs");
    m_test.store.setIndexedDirectory(m_docs);
  }

  std::string doc(const std::string& relative, const std::string& content = "content") {
    return m_dir.write("docs/" + relative, content);
  }
  // The build in a child that must end within a minute; its documents and the first
  // lines and paths of its messages come back as the report.
  // With `before`, that runs first in the child; with `after`, its text is added.
  ChildOutcome buildInChild(const std::function<void()>& before = {},
                            const std::function<std::string()>& after = {}) {
    return runInChild([&](std::string& report) {
      ::alarm(60);
      if (before) before();
      buildIndex(m_program, m_views);
      report = joined();
      if (after) report += after();
    });
  }
  std::vector<std::string> documents() const {
    std::vector<std::string> paths;
    for (std::int32_t d = 1; d <= m_test.store.documentCount(); ++d)
      paths.emplace_back(m_test.store.documentPath(d));
    std::sort(paths.begin(), paths.end());
    return paths;
  }
  std::vector<std::string> messages() const {
    std::vector<std::string> lines;
    for (const Message& m : m_test.dialog.shown) lines.push_back(m.line1 + " | " + m.line2);
    for (const BuildProblem& p : m_program.buildReport.problems())
      lines.push_back(p.reason + " | " + p.path);
    std::sort(lines.begin(), lines.end());
    return lines;
  }
  // The rows of the document `path`, each after a blank.
  std::string rowsOf(const std::string& path) const {
    const IndexStore& store = m_test.store;
    std::string rows;
    for (std::int32_t d = 1; d <= store.documentCount(); ++d) {
      if (store.documentPath(d) != path) continue;
      for (std::int32_t i = 1; i <= store.entryCount(); ++i)
        if (store.entryDocument(i) == d) rows += " " + std::string(store.entryWord(i));
    }
    return rows.empty() ? rows : rows.substr(1);
  }
  std::string joined() const {
    std::string text;
    for (const std::string& path : documents()) text += "document " + path + "\n";
    for (const std::string& line : messages()) text += "message " + line + "\n";
    return text;
  }
  // Every row belongs to a registered document, in order, and is a word the extraction
  // can give: 3 to 30 word characters, folded.
  void expectSoundRows() const {
    const IndexStore& store = m_test.store;
    std::int32_t previous = 1;
    for (std::int32_t i = 1; i <= store.entryCount(); ++i) {
      const std::int32_t d = store.entryDocument(i);
      ASSERT_TRUE(d >= previous && d <= store.documentCount()) << "row " << i;
      previous = d;
      const std::string_view word = store.entryWord(i);
      ASSERT_TRUE(word.size() >= WORD_LENGTH_MIN && word.size() <= WORD_LENGTH_MAX) << word;
      for (const char c : word) {
        const auto b = static_cast<unsigned char>(c);
        ASSERT_TRUE(isWordChar(b) && !(b >= 'a' && b <= 'z')) << word;
      }
    }
  }

  TestProgram m_test;
  HookedBuildDialog m_buildDialog;
  ProgramViews m_views;
  Program m_program;
  TempDir m_dir;
  std::string m_docs;
};

const std::string kDenied = "Error 5: file access denied";

TEST_F(HostileTreeTest, SocketsDevicesAndLinksToThemAreNeverRead) {
  doc("real.txt", "words");
  // A socket and a device are system entries (4) and are passed over; reached through a
  // link (1028) they are tried and refused at the open, so /dev/zero, which never ends,
  // is never read.
  const std::string socketPath = m_docs + "/socket.txt";
  const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(listener, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  ASSERT_LT(socketPath.size(), sizeof address.sun_path);
  socketPath.copy(address.sun_path, socketPath.size());
  ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  std::filesystem::create_symlink(socketPath, m_docs + "/socketlink.txt");
  std::filesystem::create_symlink("/dev/zero", m_docs + "/zero.txt");
  std::filesystem::create_symlink("/dev/null", m_docs + "/null.txt");
  const bool madeDevice =
      ::mknod((m_docs + "/device.txt").c_str(), S_IFCHR | 0666, ::makedev(1, 5)) == 0;
  // Links that point at each other cannot be read and are passed over in silence.
  std::filesystem::create_symlink(m_docs + "/loop-b.txt", m_docs + "/loop-a.txt");
  std::filesystem::create_symlink(m_docs + "/loop-a.txt", m_docs + "/loop-b.txt");

  const ChildOutcome child = buildInChild();
  ::close(listener);
  ASSERT_TRUE(child.exited) << "the build did not end (signal " << child.signal << ")";
  EXPECT_EQ(child.report, "document " + m_docs + "/real.txt\n" + "message " + kDenied + " | " +
                              m_docs + "/null.txt\n" + "message " + kDenied + " | " + m_docs +
                              "/socketlink.txt\n" + "message " + kDenied + " | " + m_docs +
                              "/zero.txt\n");
  if (!madeDevice) GTEST_SKIP() << "no device node could be made here (not the superuser)";
}

TEST_F(HostileTreeTest, FilesThatChangeBetweenTheSearchAndTheOpen) {
  const std::string removed = doc("removed.txt", "gone before the open");
  const std::string emptied = doc("emptied.txt", "emptied before the open");
  const std::string toDirectory = doc("dir.txt", "becomes a directory");
  const std::string toFifo = doc("fifo.txt", "becomes a FIFO");
  const std::string toZero = doc("zero.txt", "becomes a link to /dev/zero");
  const std::string grown = doc("grown.txt", "short");
  m_buildDialog.beforeOpen[removed] = [=] { std::filesystem::remove(removed); };
  m_buildDialog.beforeOpen[emptied] = [=] { std::filesystem::resize_file(emptied, 0); };
  m_buildDialog.beforeOpen[toDirectory] = [=] {
    std::filesystem::remove(toDirectory);
    std::filesystem::create_directory(toDirectory);
  };
  m_buildDialog.beforeOpen[toFifo] = [=] {
    std::filesystem::remove(toFifo);
    ::mkfifo(toFifo.c_str(), 0644);
  };
  m_buildDialog.beforeOpen[toZero] = [=] {
    std::filesystem::remove(toZero);
    std::filesystem::create_symlink("/dev/zero", toZero);
  };
  m_buildDialog.beforeOpen[grown] = [=] {
    std::ofstream(grown, std::ios::app) << std::string(300'000, ' ') << "appended";
  };
  // The changes come just before the build's own open: with readers ahead on other cores
  // a document is read as soon as the walk finds it.
  m_program.buildThreads = 1;

  const ChildOutcome child =
      buildInChild({}, [&] { return "rows " + rowsOf(emptied) + " | " + rowsOf(grown) + "\n"; });
  ASSERT_TRUE(child.exited) << "the build did not end (signal " << child.signal << ")";
  // The emptied file keeps the words of its name; the grown one is read to its new end.
  EXPECT_EQ(child.report, "document " + emptied + "\n" + "document " + grown + "\n" +
                              "message Error 2: file not found | " + removed + "\n" + "message " +
                              kDenied + " | " + toDirectory + "\n" + "message " + kDenied + " | " +
                              toFifo + "\n" + "message " + kDenied + " | " + toZero + "\n" +
                              "rows EMPTIED | GROWN SHORT APPENDED\n");
}

TEST_F(HostileTreeTest, FilesCutShortWhileTheyAreRead) {
  // Another process cuts the files to random lengths and fills them again while builds
  // run over them: a build reads each file to wherever its end is at that moment.
  std::vector<std::string> files;
  for (int i = 0; i < 4; ++i)
    files.push_back(doc("cut" + std::to_string(i) + ".txt", std::string(2'000'000, 'w')));
  testing::ChildProcess cutter([&] {
    std::mt19937 rng(20240611);  // fixed random start value
    const std::string filler(1 << 16, 'x');
    for (;;) {
      for (const std::string& file : files) {
        const int fd = ::open(file.c_str(), O_WRONLY);
        if (fd < 0) continue;
        if (::ftruncate(fd, static_cast<off_t>(rng() % 2'000'000)) != 0) {
        }
        for (int k = 0; k < 8; ++k)
          if (::write(fd, filler.data(), filler.size()) < 0) break;
        ::close(fd);
      }
    }
  });
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    m_test.dialog.shown.clear();
    buildIndex(m_program, m_views);
    EXPECT_EQ(documents().size(), files.size());
    EXPECT_TRUE(m_test.dialog.shown.empty());
    expectSoundRows();
  }
}

TEST_F(HostileTreeTest, EntriesTheUserMayNotRead) {
  const std::string closedFile = doc("closed.txt", "secret");
  doc("closed/inner.txt", "hidden away");
  doc("noentry/inner.txt", "hidden away");
  const std::string open = doc("open/b.txt", "readable");
  ASSERT_EQ(::chmod(closedFile.c_str(), 0), 0);
  ASSERT_EQ(::chmod((m_docs + "/closed").c_str(), 0), 0);
  // Readable but not searchable: its names are listed, its files cannot be reached.
  ASSERT_EQ(::chmod((m_docs + "/noentry").c_str(), 0644), 0);
  for (const std::string& path : {m_dir.path(), m_docs, m_dir.file("program")})
    ASSERT_EQ(::chmod(path.c_str(), 0755), 0);

  const ChildOutcome child = buildInChild([] {
    // The superuser may read everything: the build runs as the user "nobody".
    if (::geteuid() == 0 &&
        (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
      ::_exit(77);
  });
  if (child.exited && child.exitCode == 77) GTEST_SKIP() << "cannot become nobody";
  ASSERT_TRUE(child.exited) << "the build did not end (signal " << child.signal << ")";
  EXPECT_EQ(child.report,
            "document " + open + "\n" + "message " + kDenied + " | " + closedFile + "\n");
}

TEST_F(HostileTreeTest, NamesThatAreNotUtf8AreKeptAsTheirBytes) {
  // Latin-1 and broken UTF-8 names: stored, saved, loaded back and viewed unchanged.
  const std::vector<std::string> names = {"caf\xe9.txt", "\xff\xfe.txt", "\xc3(.txt",
                                          "ok\xe2\x82.txt"};
  std::vector<std::string> paths;
  for (const std::string& name : names) paths.push_back(doc(name, "unusual name"));
  std::sort(paths.begin(), paths.end());
  buildIndex(m_program, m_views);
  ASSERT_EQ(documents(), paths);
  EXPECT_TRUE(m_test.dialog.shown.empty());

  const std::string index = m_dir.file("names.qlx");
  ASSERT_TRUE(saveIndexFile(m_program, m_views, index));
  TestProgram loaded;
  ASSERT_TRUE(loadIndexFile(loaded.program, loaded.views, index));
  ASSERT_EQ(loaded.store.documentCount(), 4);
  for (std::int32_t d = 1; d <= 4; ++d) {
    const std::string path(loaded.store.documentPath(d));
    EXPECT_TRUE(std::binary_search(paths.begin(), paths.end(), path)) << path;
    loaded.mainWindow.results = {path};
    loaded.mainWindow.query = "unusual";
    loaded.mainWindow.selected = 0;
    loaded.program.queryWords.count = 1;
    loaded.program.queryWords.words[0] = "UNUSUAL";
    showSelectedDocument(loaded.program, loaded.views);
    EXPECT_EQ(loaded.mainWindow.memo, std::vector<std::string>{"unusual name"});
  }
}

TEST_F(HostileTreeTest, PathsOf4000Bytes) {
  // Sixteen levels of 250-byte names: a path of about 4,000 bytes, far beyond what a
  // directory or a document path holds. The walk ends; what is found has a path that fits.
  std::string relative;
  for (int level = 0; level < 16; ++level) {
    relative += (level ? "/" : "") + std::string(250, static_cast<char>('a' + level));
    ASSERT_EQ(::mkdir((m_docs + "/" + relative).c_str(), 0755), 0) << relative.size();
  }
  ASSERT_GE(m_docs.size() + relative.size(), 4000u);
  const std::string deepest = m_docs + "/" + relative + "/deep.txt";
  { std::ofstream(deepest) << "deep"; }
  ASSERT_TRUE(std::filesystem::exists(deepest));
  const std::string shallow = doc("top.txt", "shallow");

  const ChildOutcome child = buildInChild();
  ASSERT_TRUE(child.exited) << "the build did not end (signal " << child.signal << ")";
  EXPECT_EQ(child.report, "document " + shallow + "\n");
  // Indexing the deep directory itself: its name is cut to 250 characters first.
  m_test.store.setIndexedDirectory(m_docs + "/" + relative);
  const ChildOutcome deep = buildInChild();
  ASSERT_TRUE(deep.exited) << "the build did not end (signal " << deep.signal << ")";
}

TEST_F(HostileTreeTest, ADirectoryOf100000Entries) {
  // 100,000 entries, of which a few are documents and one a subdirectory that the
  // system lists where it likes: the walk takes it only among its first 1,000 entries.
  const std::string big = m_dir.mkdir("docs/big");
  std::vector<std::string> expected;
  for (int i = 0; i < 100'000; ++i) {
    const bool document = i % 10'000 == 0;
    const std::string path = big + "/e" + std::to_string(i) + (document ? ".txt" : ".dat");
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    if (document && ::write(fd, "many", 4) != 4) FAIL();
    ::close(fd);
    if (document) expected.push_back(path);
  }
  doc("big/sub/inner.txt", "below");
  bool subTaken = false;
  {
    int taken = 0;
    DIR* dir = ::opendir(big.c_str());
    ASSERT_NE(dir, nullptr);
    while (const dirent* e = ::readdir(dir)) {
      if (++taken > 1000) break;
      if (std::string_view(e->d_name) == "sub") subTaken = true;
    }
    ::closedir(dir);
  }
  if (subTaken) expected.push_back(big + "/sub/inner.txt");
  std::sort(expected.begin(), expected.end());

  const ChildOutcome child = buildInChild();
  ASSERT_TRUE(child.exited) << "the build did not end (signal " << child.signal << ")";
  std::string report;
  for (const std::string& path : expected) report += "document " + path + "\n";
  EXPECT_EQ(child.report, report);
}

}  // namespace
}  // namespace quillonet
