// Saving over an index file that is already there: the new file is written beside the old
// one and takes its place only when it is whole on the disk. Every failure here is made
// real (a file-size limit, a directory or mount that may not be written, a full file
// system, a process killed mid-way) and must leave the old file as it was.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "app/index_load_and_save.h"
#include "persistence/index_file.h"
#include "persistence/index_file_fixture.h"
#include "platform/replace_file.h"
#include "testing/child_process.h"
#include "testing/recorders.h"
#include "testing/temp_dir.h"

namespace quillonet {
namespace {

using testing::ChildOutcome;
using testing::HandIndex;
using testing::kSmallTables;
using testing::putIntoStore;
using testing::readFile;
using testing::runInChild;
using testing::TempDir;
using testing::TestProgram;

const HandIndex kNewIndex{"/new", "08:00", false, {{"FRESH", 1}}, {"/new/one.txt"}};
const std::string kOldBytes = "10\r\n1\r\n1\r\n/old\r\n\r\nFALSE\r\nSTALE\r\n1\r\n/old/one.txt\r\n";

// The names in a directory, "." and ".." left out, sorted.
std::vector<std::string> namesIn(const std::string& directory) {
  std::vector<std::string> names = testing::namesIn(directory);
  std::sort(names.begin(), names.end());
  return names;
}

std::string joinedNames(const std::string& directory) {
  std::string joined;
  for (const std::string& name : namesIn(directory)) joined += (joined.empty() ? "" : " ") + name;
  return joined;
}

unsigned modeOf(const std::string& path) {
  struct stat facts {};
  ::lstat(path.c_str(), &facts);
  return facts.st_mode & 07777;
}

// A store of one document with `rows` entries: about 14 bytes a row in the file.
void fillRows(IndexStore& store, std::int32_t rows) {
  store.setIndexedDirectory("/big");
  store.resetForBuild();
  store.registerDocument("/big/one.txt");
  for (std::int32_t i = 1; i <= rows; ++i) store.appendEntry("WORD" + std::to_string(i));
}

// What a save showed and left in the program, as one text for a child's report.
std::string saveOutcome(TestProgram& t, bool saved) {
  std::string text = saved ? "saved" : "not saved";
  text += t.store.dataModified ? ", modified" : ", unmodified";
  for (const Message& m : t.dialog.shown)
    text += " | " + m.caption + " | " + m.line1 + " | " + m.line2;
  if (t.mainWindow.query != " " || t.mainWindow.status != "  Ready" || t.mainWindow.busy)
    text += " | window not put back";
  return text;
}

// Records each message and the names in a directory at the moment it is shown.
class ListingDialog : public MessageDialog {
 public:
  ListingDialog(MessageDialog& recorder, std::string directory)
      : m_recorder(recorder), m_directory(std::move(directory)) {}
  DialogResult show(const Message& message) override {
    seen = joinedNames(m_directory);
    return m_recorder.show(message);
  }
  std::string seen;

 private:
  MessageDialog& m_recorder;
  std::string m_directory;
};

std::string failedSave(const std::string& line1, const std::string& path) {
  return "not saved, modified |   Check while file write procedure | " + line1 + " | " + path;
}

// The bytes a save of kNewIndex writes.
std::string newIndexBytes() {
  TempDir dir;
  TestProgram t(kSmallTables);
  putIntoStore(kNewIndex, t.store);
  const std::string path = dir.file("plain.qlx");
  if (!saveIndexFile(t.program, t.views, path)) return "";
  return readFile(path);
}

TEST(IndexFileReplace, ReplacesTheOldFileWholeAndKeepsItsPermissions) {
  TempDir dir;
  const std::string expected = newIndexBytes();
  ASSERT_FALSE(expected.empty());
  const std::string old = dir.write("index.qlx", kOldBytes);
  ASSERT_EQ(::chmod(old.c_str(), 0640), 0);
  const std::string real = dir.write("real.qlx", kOldBytes);
  const std::string link = dir.file("link.qlx");
  std::filesystem::create_symlink(real, link);

  for (const std::string& path : {old, link, dir.file("created.qlx")}) {
    SCOPED_TRACE(path);
    TestProgram t(kSmallTables);
    putIntoStore(kNewIndex, t.store);
    t.store.dataModified = true;
    EXPECT_EQ(saveOutcome(t, saveIndexFile(t.program, t.views, path)), "saved, unmodified");
  }
  EXPECT_EQ(readFile(old), expected);
  EXPECT_EQ(modeOf(old), 0640u);
  // A link stays a link; the file it names is replaced.
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(readFile(real), expected);
  // A new file gets the permissions of any file the user creates.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  EXPECT_EQ(modeOf(dir.file("created.qlx")), 0666u & ~mask);
  EXPECT_EQ(joinedNames(dir.path()), "created.qlx index.qlx link.qlx real.qlx");
}

TEST(IndexFileReplace, ANameOfTheWholeLengthInTheCurrentDirectory) {
  // The new file's name, ".<name>." and 22 more characters, would pass the longest name
  // a directory holds; it is cut to fit.
  TempDir dir;
  const std::string name(250, 'n');
  const ChildOutcome child = runInChild([&](std::string& report) {
    if (::chdir(dir.path().c_str()) != 0) return;
    TestProgram t(kSmallTables);
    putIntoStore(kNewIndex, t.store);
    t.store.dataModified = true;
    report = saveOutcome(t, saveIndexFile(t.program, t.views, name));
  });
  EXPECT_EQ(child.report, "saved, unmodified");
  EXPECT_EQ(readFile(dir.file(name)), newIndexBytes());
  EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{name});
}

TEST(IndexFileReplace, WhatIsNotAFileIsRefusedAndLeftAlone) {
  TempDir dir;
  const std::string directory = dir.mkdir("folder.qlx");
  const std::string fifo = dir.file("pipe.qlx");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  const std::string slash = dir.file("trailing/");
  for (const std::string& path : {directory, fifo, slash}) {
    SCOPED_TRACE(path);
    // A FIFO is never opened: the save would wait for a reader for ever.
    const ChildOutcome child = runInChild([&](std::string& report) {
      ::alarm(20);
      TestProgram t(kSmallTables);
      putIntoStore(kNewIndex, t.store);
      t.store.dataModified = true;
      report = saveOutcome(t, saveIndexFile(t.program, t.views, path));
    });
    EXPECT_TRUE(child.exited) << "signal " << child.signal;
    EXPECT_EQ(child.report, failedSave("Error 5: file access denied", path));
  }
  EXPECT_TRUE(std::filesystem::is_directory(directory));
  EXPECT_TRUE(std::filesystem::is_fifo(fifo));
  EXPECT_EQ(joinedNames(dir.path()), "folder.qlx pipe.qlx");
}

TEST(IndexFileReplace, AFileSizeLimitFailsTheWriteAndKeepsTheOldFile) {
  TempDir dir;
  const std::string path = dir.write("index.qlx", kOldBytes);
  const ChildOutcome child = runInChild([&](std::string& report) {
    // Past the limit a write fails with EFBIG instead of ending the process.
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{64 * 1024, 64 * 1024};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return;
    TestProgram t(StoreCapacities{20'000, 5, 5});
    fillRows(t.store, 20'000);
    t.store.dataModified = true;
    t.mainWindow.query = "typed";
    // The partial file is gone by the time the message is shown.
    ListingDialog dialog(t.dialog, dir.path());
    ProgramViews views{dialog, t.mainWindow, t.buildDialog, t.dailyRebuildDialog};
    report =
        saveOutcome(t, saveIndexFile(t.program, views, path)) + " | at the message: " + dialog.seen;
  });
  ASSERT_TRUE(child.exited) << "signal " << child.signal;
  EXPECT_EQ(child.report,
            failedSave("Error 101: Disk write error", path) + " | at the message: index.qlx");
  EXPECT_TRUE(readFile(path) == kOldBytes) << "the old file changed";
  EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"index.qlx"});
}

TEST(IndexFileReplace, ADirectoryOrFileThatMayNotBeWrittenKeepsTheOldFile) {
  const struct {
    const char* name;
    mode_t fileMode;
  } rows[] = {
      {"the directory may not be written", 0666},
      {"the file may not be written", 0444},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    TempDir dir;
    const std::string shared = dir.mkdir("shared");
    const std::string path = dir.write("shared/index.qlx", kOldBytes);
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    ASSERT_EQ(::chmod(shared.c_str(), 0555), 0);
    ASSERT_EQ(::chmod(path.c_str(), row.fileMode), 0);
    const ChildOutcome child = runInChild([&](std::string& report) {
      // The superuser may write anywhere: the save runs as the user "nobody".
      if (::geteuid() == 0 &&
          (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)) {
        report = "cannot become nobody";
        return;
      }
      TestProgram t(kSmallTables);
      putIntoStore(kNewIndex, t.store);
      t.store.dataModified = true;
      report = saveOutcome(t, saveIndexFile(t.program, t.views, path));
    });
    if (child.report == "cannot become nobody") GTEST_SKIP() << child.report;
    EXPECT_EQ(child.report, failedSave("Error 5: file access denied", path));
    EXPECT_TRUE(readFile(path) == kOldBytes) << "the old file changed";
    EXPECT_EQ(namesIn(shared), std::vector<std::string>{"index.qlx"});
  }
}

// Makes this (child) process the superuser of mounts of its own, where the system
// allows it; false otherwise.
bool ownMounts() {
  if (::geteuid() != 0 || ::unshare(CLONE_NEWNS) != 0) {
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
    std::ofstream("/proc/self/setgroups") << "deny";
    std::ofstream("/proc/self/uid_map") << "0 " << uid << " 1";
    std::ofstream("/proc/self/gid_map") << "0 " << gid << " 1";
  }
  return ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

TEST(IndexFileReplace, AReadOnlyMountOrAFullFileSystemKeepsTheOldFile) {
  {
    SCOPED_TRACE("read-only bind mount");
    TempDir dir;
    const std::string mounted = dir.mkdir("mounted");
    const std::string path = dir.write("mounted/index.qlx", kOldBytes);
    const ChildOutcome child = runInChild([&](std::string& report) {
      if (!ownMounts()) {
        report = "no mounts of its own";
        return;
      }
      if (::mount(mounted.c_str(), mounted.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
          ::mount(nullptr, mounted.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) !=
              0) {
        report = "no read-only bind mount";
        return;
      }
      TestProgram t(kSmallTables);
      putIntoStore(kNewIndex, t.store);
      t.store.dataModified = true;
      report = saveOutcome(t, saveIndexFile(t.program, t.views, path));
    });
    if (child.report.rfind("no ", 0) == 0)
      GTEST_SKIP() << "this system gives a test " << child.report;
    EXPECT_EQ(child.report, failedSave("Error 5: file access denied", path));
    EXPECT_TRUE(readFile(path) == kOldBytes) << "the old file changed";
    EXPECT_EQ(namesIn(mounted), std::vector<std::string>{"index.qlx"});
  }
  {
    SCOPED_TRACE("full file system");
    TempDir dir;
    const std::string mounted = dir.mkdir("small");
    const std::string path = mounted + "/index.qlx";
    const ChildOutcome child = runInChild([&](std::string& report) {
      if (!ownMounts() || ::mount("tmpfs", mounted.c_str(), "tmpfs", 0, "size=128k") != 0) {
        report = "no small file system of its own";
        return;
      }
      // The old file is saved into the small file system, then a larger index fills it.
      TestProgram t(StoreCapacities{40'000, 5, 5});
      putIntoStore(kNewIndex, t.store);
      if (!saveIndexFile(t.program, t.views, path)) return;
      const std::string before = readFile(path);
      fillRows(t.store, 40'000);
      t.store.dataModified = true;
      report = saveOutcome(t, saveIndexFile(t.program, t.views, path));
      report += readFile(path) == before ? " | old file kept" : " | old file lost";
      report += " | names: " + joinedNames(mounted);
    });
    if (child.report.rfind("no ", 0) == 0)
      GTEST_SKIP() << "this system gives a test " << child.report;
    EXPECT_EQ(child.report, failedSave("Error 101: Disk write error", path) +
                                " | old file kept | names: index.qlx");
  }
}

// Over both formats: the text, killed once its new file holds a first megabyte, long
// before the last of about 30 MB; the binary file, made whole in memory before a byte of
// it is written, killed as soon as its new file is there.
TEST(IndexFileReplace, AKilledSaveLeavesTheOldFileAndTheNextSaveClearsUp) {
  const struct {
    const char* format;
    Compatibility compatibility;
    off_t killedAt;
  } rows[] = {
      {"text", testing::kClassic, 1024 * 1024},
      {"binary", testing::kLarge, 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.format);
    TempDir dir;
    const std::string path = dir.write("index.qlx", kOldBytes);
    constexpr std::int32_t kRows = 2'000'000;
    testing::ChildProcess child([&] {
      TestProgram t(StoreCapacities{kRows, 5, 5}, row.compatibility);
      fillRows(t.store, kRows);
      saveIndexFile(t.program, t.views, path);
    });
    // The deadline only keeps a broken save from hanging the test.
    bool killed = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!killed && std::chrono::steady_clock::now() < deadline) {
      for (const std::string& name : namesIn(dir.path())) {
        struct stat facts {};
        if (name != "index.qlx" && ::stat(dir.file(name).c_str(), &facts) == 0 &&
            facts.st_size >= row.killedAt) {
          child.kill(SIGKILL);
          killed = true;
          break;
        }
      }
    }
    const ChildOutcome outcome = child.wait();
    ASSERT_TRUE(killed) << "the new file never grew";
    if (row.killedAt == 0 && outcome.exited) {
      // The binary file is written in one go once it is made: on a busy machine the save
      // may have ended between its new file's creation and the kill. Then it is the new
      // index, whole, and nothing is left beside it.
      TestProgram saved(StoreCapacities{kRows, 5, 5}, row.compatibility);
      ASSERT_TRUE(loadIndexFile(saved.program, saved.views, path));
      EXPECT_EQ(saved.store.documentCount(), 1);
      EXPECT_EQ(saved.store.documentPath(1), "/big/one.txt");
      EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"index.qlx"});
      continue;
    }
    ASSERT_FALSE(outcome.exited) << "the save ended before it was killed";
    EXPECT_EQ(outcome.signal, SIGKILL);

    // The old file is whole and loads; the killed process's new file is still there.
    EXPECT_TRUE(readFile(path) == kOldBytes) << "the old file changed";
    TestProgram loaded(kSmallTables);
    ASSERT_TRUE(loadIndexFile(loaded.program, loaded.views, path));
    EXPECT_EQ(loaded.store.entryWord(1), "STALE");
    const std::vector<std::string> left = namesIn(dir.path());
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[0].rfind(".index.qlx.", 0), 0u) << left[0];

    // The next save of the same file removes what the killed one left.
    putIntoStore(kNewIndex, loaded.store);
    ASSERT_TRUE(saveIndexFile(loaded.program, loaded.views, path));
    EXPECT_EQ(readFile(path), newIndexBytes());
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"index.qlx"});
  }
}

// The new file of a replacement of `target` begun by a process that ended before the
// commit, as a killed save leaves it.
std::string abandonedNewFile(const std::string& target) {
  return runInChild([&](std::string& report) {
           // Never abandoned: the process ends with the replacement under way.
           auto* replacement = new platform::FileReplacement;
           if (replacement->begin(target) == 0) report = replacement->temporaryPath();
         })
      .report;
}

constexpr char kMarker[] = "user.quillonet.new-file";

TEST(IndexFileReplace, ASaveRemovesOnlyTheNewFilesThatEarlierSavesLeftBehind) {
  TempDir dir;
  const std::string path = dir.write("notes.qlx", kOldBytes);
  // A save still under way in this process holds the lock of its new file.
  platform::FileReplacement busy;
  ASSERT_EQ(busy.begin(path), 0);
  // Where the file system keeps no extended attributes, a new file's name alone tells.
  const std::string probe = abandonedNewFile(dir.file("probe.qlx"));
  const bool marked = ::getxattr(probe.c_str(), kMarker, nullptr, 0) > 0;
  std::filesystem::remove(probe);

  const struct {
    const char* what;
    std::string file;
    bool kept;
  } cases[] = {
      {"a new file whose save was killed", abandonedNewFile(path), false},
      {"a new file another save is writing", busy.temporaryPath(), true},
      {"a new file of another index file", abandonedNewFile(dir.file("other.qlx")), true},
      {"the user's .backup", dir.write(".notes.qlx.backup", "mine"), true},
      {"the user's .2024v1", dir.write(".notes.qlx.2024v1", "mine"), true},
      {"the user's .bak", dir.write(".notes.qlx.bak", "mine"), true},
      {"six letters, as other programs name their files", dir.write(".notes.qlx.Gone01", "x"),
       true},
      {"seven letters", dir.write(".notes.qlx.toolong1", "x"), true},
      {"not letters", dir.write(".notes.qlx.bad-01", "x"), true},
  };
  // A file given a new file's name by hand, without its mark.
  std::string unmarked = abandonedNewFile(path);
  ::removexattr(unmarked.c_str(), kMarker);
  // A new file's name with one letter changed, marked to match: its check fails.
  std::string altered = abandonedNewFile(path);
  std::string renamed = altered;
  renamed[renamed.size() - 8] = renamed[renamed.size() - 8] == 'A' ? 'B' : 'A';
  std::filesystem::rename(altered, renamed);
  const std::string mark = renamed.substr(renamed.size() - 16);
  ::setxattr(renamed.c_str(), kMarker, mark.data(), mark.size(), XATTR_REPLACE);

  TestProgram t(kSmallTables);
  putIntoStore(kNewIndex, t.store);
  ASSERT_TRUE(saveIndexFile(t.program, t.views, path));
  for (const auto& row : cases) {
    SCOPED_TRACE(row.what);
    ASSERT_FALSE(row.file.empty());
    EXPECT_EQ(std::filesystem::exists(row.file), row.kept) << row.file;
  }
  EXPECT_EQ(std::filesystem::exists(unmarked), marked) << "unmarked " << unmarked;
  EXPECT_TRUE(std::filesystem::exists(renamed)) << renamed;
  EXPECT_EQ(readFile(dir.file(".notes.qlx.backup")), "mine");
  EXPECT_EQ(readFile(path), newIndexBytes());
}

}  // namespace
}  // namespace quillonet
