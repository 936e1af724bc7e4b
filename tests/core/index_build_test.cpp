#include "core/index_build.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/byte_classes.h"
#include "core/word_extraction.h"
#include "persistence/io_error_text.h"
#include "platform/file_attributes.h"
#include "support/message_catalogue.h"
#include "testing/child_process.h"
#include "testing/recorders.h"
#include "testing/temp_dir.h"

namespace quillonet {
namespace {

using testing::TempDir;
using testing::TestProgram;

std::string crlfLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// A list file: the version line, `freeLines` ignored lines, then the entries.
std::string listFile(const std::string& version, int freeLines,
                     const std::vector<std::string>& entries) {
  std::vector<std::string> lines{version};
  for (int i = 0; i < freeLines; ++i) lines.push_back("free text line " + std::to_string(i));
  lines.insert(lines.end(), entries.begin(), entries.end());
  return crlfLines(lines);
}

// The lines of a text whose every line ends in CR LF; false when one does not.
bool splitCrLfLines(const std::string& text, std::vector<std::string>& lines) {
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find("\r\n", at);
    if (end == std::string::npos) return false;
    lines.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  return !text.empty();
}

// A program directory with both list files and a documents directory to index.
class IndexBuildTest : public ::testing::Test {
 protected:
  explicit IndexBuildTest(StoreCapacities capacities = {},
                          Compatibility compatibility = testing::kClassic)
      : m_test(capacities, compatibility) {
    m_programDir = m_dir.mkdir("program");
    m_docs = m_dir.mkdir("docs");
    m_test.program.programDirectory = m_programDir;
    m_test.store.setIndexedDirectory(m_docs);
    writeStopWords({"THE"});
    writePatterns({"*.TXT"});
  }

  void writeStopWords(const std::vector<std::string>& words, const std::string& version = "10") {
    m_dir.write("program/no_index_words.txt", listFile(version, 5, words));
  }
  void writePatterns(const std::vector<std::string>& patterns, const std::string& version = "10") {
    m_dir.write("program/file_extensions_for_index.txt", listFile(version, 10, patterns));
  }
  std::string doc(const std::string& relative, const std::string& content = "content") {
    return m_dir.write("docs/" + relative, content);
  }

  void build() { buildIndex(m_test.program, m_test.views); }

  IndexStore& store() { return m_test.store; }
  std::vector<std::string> documents() {
    std::vector<std::string> paths;
    for (std::int32_t d = 1; d <= store().documentCount(); ++d)
      paths.emplace_back(store().documentPath(d));
    return paths;
  }
  std::string rowsOf(std::int32_t d) {
    std::string joined;
    for (std::int32_t i = 1; i <= store().entryCount(); ++i) {
      if (store().entryDocument(i) != d) continue;
      if (!joined.empty()) joined += ' ';
      joined += store().entryWord(i);
    }
    return joined;
  }
  // The entries the build could not index, as "reason | path".
  std::vector<std::string> problemLines() {
    std::vector<std::string> lines;
    for (const BuildProblem& p : m_test.program.buildReport.problems())
      lines.push_back(p.reason + " | " + p.path);
    return lines;
  }

  TestProgram m_test;
  TempDir m_dir;
  std::string m_programDir;
  std::string m_docs;
};

TEST_F(IndexBuildTest, EmptyDirectoryGivesAnEmptyIndexAndTheStatusTexts) {
  store().indexPresent = false;
  build();
  EXPECT_EQ(store().documentCount(), 0);
  EXPECT_EQ(store().entryCount(), 0);
  EXPECT_TRUE(store().indexPresent);
  EXPECT_TRUE(store().dataModified);
  EXPECT_EQ(m_test.mainWindow.statusHistory,
            (std::vector<std::string>{"  Creating index", "  New index created for " + m_docs}));
  EXPECT_EQ(m_test.mainWindow.scanPath, "Document-directory: \"" + m_docs + "\"");
  EXPECT_FALSE(m_test.mainWindow.busy);
  EXPECT_TRUE(m_test.dialog.shown.empty());
}

TEST_F(IndexBuildTest, DocumentsComeInWalkOrderPatternByPattern) {
  writePatterns({"*.doc", "*.TXT"});
  doc("a.txt", "alpha");
  doc("b.doc", "beta");
  doc("sub1/c.txt", "gamma");
  doc("sub1/deep/d.txt", "delta");
  doc("sub2/e.doc", "epsilon");
  m_test.buildDialog.subdirectories = false;
  build();
  EXPECT_EQ(documents(), (std::vector<std::string>{m_docs + "/b.doc", m_docs + "/a.txt"}));
  EXPECT_EQ(rowsOf(1), "BETA");
  EXPECT_EQ(rowsOf(2), "ALPHA");
  // The hourglass goes on at the start and before each pattern of each directory.
  EXPECT_EQ(m_test.mainWindow.busyCount, 1 + 2);

  m_test.buildDialog.subdirectories = true;
  m_test.mainWindow.busyCount = 0;
  build();
  // The files of a directory first, then each subdirectory completely, in the order the
  // system lists them.
  std::vector<std::string> expected{m_docs + "/b.doc", m_docs + "/a.txt"};
  for (const std::string& sub : testing::namesIn(m_docs)) {
    if (sub == "sub1") {
      expected.push_back(m_docs + "/sub1/c.txt");
      expected.push_back(m_docs + "/sub1/deep/d.txt");
    } else if (sub == "sub2") {
      expected.push_back(m_docs + "/sub2/e.doc");
    }
  }
  EXPECT_EQ(documents(), expected);
  EXPECT_EQ(m_test.mainWindow.busyCount, 1 + 2 * 4);
  EXPECT_FALSE(m_test.mainWindow.busy);
}

TEST_F(IndexBuildTest, StatusBarShowsEveryFileTried) {
  const std::string a = doc("a.txt");
  const std::string b = doc("b.txt");
  m_dir.mkdir("docs/plain.txt");
  std::filesystem::create_directory_symlink(m_docs + "/plain.txt", m_docs + "/linked.txt");
  build();
  // Files, and entries tried as files that then fail to open; not plain directories.
  std::vector<std::string> shown = m_test.buildDialog.statusHistory;
  std::sort(shown.begin(), shown.end());
  EXPECT_EQ(shown, (std::vector<std::string>{"  " + a, "  " + b, "  " + m_docs + "/linked.txt"}));
  EXPECT_EQ(store().documentCount(), 2);
}

TEST_F(IndexBuildTest, ADirectoryGivesAtMostAThousandEntriesToTheDescent) {
  for (int i = 0; i < 1100; ++i) doc("s" + std::to_string(i) + "/f.txt");
  build();
  // The first 1,000 entries as the system lists them, "." and ".." among them.
  std::vector<std::string> expected;
  DIR* dir = ::opendir(m_docs.c_str());
  ASSERT_NE(dir, nullptr);
  for (int taken = 0; taken < 1000;) {
    const dirent* e = ::readdir(dir);
    ASSERT_NE(e, nullptr);
    ++taken;
    const std::string name = e->d_name;
    if (name != "." && name != "..") expected.push_back(m_docs + "/" + name + "/f.txt");
  }
  ::closedir(dir);
  ASSERT_LT(expected.size(), 1100u);
  EXPECT_EQ(documents(), expected);
}

// The default store holds a whole tree: no directory has a cap on its descent.
class LargeModeBuildTest : public IndexBuildTest {
 protected:
  LargeModeBuildTest() : IndexBuildTest(StoreCapacities::large(), testing::kLarge) {}
};

TEST_F(LargeModeBuildTest, EveryEntryOfADirectoryIsGivenToTheDescent) {
  for (int i = 0; i < 1100; ++i) doc("s" + std::to_string(i) + "/f.txt");
  build();
  EXPECT_EQ(documents().size(), 1100u);
}

TEST_F(IndexBuildTest, HiddenAndLinkedDirectoriesAreNotEntered) {
  doc("plain/p.txt");
  doc(".hidden/h.txt");
  doc(".dotfile.txt");
  std::filesystem::create_directory_symlink(m_docs + "/plain", m_docs + "/linked");
  // A link back to the directory itself would loop for ever if it were entered.
  std::filesystem::create_directory_symlink(m_docs, m_docs + "/plain/loop");
  build();
  // Hidden files are indexed; hidden and linked directories are not walked.
  std::vector<std::string> found = documents();
  std::sort(found.begin(), found.end());
  EXPECT_EQ(found, (std::vector<std::string>{m_docs + "/.dotfile.txt", m_docs + "/plain/p.txt"}));
}

TEST_F(IndexBuildTest, ReadOnlyFileIsIndexed) {
  const std::string file = doc("locked.txt", "sealed");
  ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
  ASSERT_EQ(platform::fileAttributes(file), 33);
  build();
  ASSERT_EQ(documents(), std::vector<std::string>{file});
  EXPECT_EQ(rowsOf(1), "LOCKED SEALED");
}

TEST_F(IndexBuildTest, EntriesThatAreNotRegularFiles) {
  writePatterns({"*.DOC"});
  // A plain directory (16) is passed over in silence; a hidden one (18) and a linked
  // one (1040) are tried as documents and cannot be opened.
  m_dir.mkdir("docs/plain.doc");
  m_dir.mkdir("docs/.hidden.doc");
  std::filesystem::create_directory_symlink(m_docs + "/plain.doc", m_docs + "/linked.doc");
  // A FIFO (4) is passed over; one reached through a link (1028) fails to open at once.
  ASSERT_EQ(::mkfifo((m_docs + "/pipe.doc").c_str(), 0644), 0);
  std::filesystem::create_symlink(m_docs + "/pipe.doc", m_docs + "/pipelink.doc");
  // A link whose target is gone cannot be read and is passed over.
  std::filesystem::create_symlink(m_docs + "/missing", m_docs + "/broken.doc");
  doc("real.doc", "words");

  ASSERT_EXIT(
      {
        ::alarm(20);
        buildIndex(m_test.program, m_test.views);
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "")
      << "the build must end even with FIFOs in the tree";

  // The entries that cannot be opened stop nothing: they are collected for the report.
  build();
  EXPECT_EQ(documents(), std::vector<std::string>{m_docs + "/real.doc"});
  std::vector<std::string> lines = problemLines();
  std::sort(lines.begin(), lines.end());
  const std::string denied = ioErrorText(5).str();
  EXPECT_EQ(lines, (std::vector<std::string>{denied + " | " + m_docs + "/.hidden.doc",
                                             denied + " | " + m_docs + "/linked.doc",
                                             denied + " | " + m_docs + "/pipelink.doc"}));
  EXPECT_TRUE(m_test.dialog.shown.empty());

  // The next build starts with an empty report.
  std::filesystem::remove(m_docs + "/.hidden.doc");
  std::filesystem::remove(m_docs + "/linked.doc");
  std::filesystem::remove(m_docs + "/pipelink.doc");
  build();
  EXPECT_TRUE(m_test.program.buildReport.empty());
}

TEST_F(IndexBuildTest, EveryPatternIsAScanOfItsOwn) {
  writePatterns({"*.doc", "*.DOC", "*.*"});
  const std::string file = doc("x.doc", "once");
  build();
  EXPECT_EQ(documents(), (std::vector<std::string>{file, file, file}));
  EXPECT_EQ(rowsOf(1), "ONCE");
  EXPECT_EQ(rowsOf(3), "ONCE");
}

TEST_F(IndexBuildTest, WpdPatternPassesOverTheHeader) {
  writePatterns({"*.wpd", "*.W?D"});
  doc("report.wpd", std::string(4236, ' ') + "header" + " tail");
  build();
  ASSERT_EQ(store().documentCount(), 2);
  EXPECT_EQ(rowsOf(1), "REPORT TAIL");
  EXPECT_EQ(rowsOf(2), "REPORT HEADER TAIL");
}

TEST_F(IndexBuildTest, StopWordsOfTheFileAreApplied) {
  writeStopWords({"the", "quick", "with blank", std::string(40, 'z')});
  doc("a.txt", "The quick fox " + std::string(30, 'Z') + " " + std::string(35, 'z'));
  build();
  // A stop word is the first 30 characters of its line, folded.
  EXPECT_EQ(rowsOf(1), "FOX");
  EXPECT_EQ(store().stopWordCount, 4);
}

TEST_F(IndexBuildTest, MissingListFileEndsTheBuildAndKeepsThePreviousIndex) {
  for (const char* name : {"no_index_words.txt", "file_extensions_for_index.txt"}) {
    SCOPED_TRACE(name);
    writeStopWords({"THE"});
    writePatterns({"*.TXT"});
    const std::string kept = doc("kept.txt", "kept words");
    ASSERT_EQ(buildIndex(m_test.program, m_test.views), BuildOutcome::Finished);
    store().dataModified = false;
    doc("later.txt", "later");
    m_test.dialog.shown.clear();

    const std::string path = m_programDir + "/" + name;
    std::filesystem::remove(path);
    EXPECT_EQ(buildIndex(m_test.program, m_test.views), BuildOutcome::ListFileFailed);
    // The message names the file; the index and its state are the ones of before.
    ASSERT_EQ(m_test.dialog.shown.size(), 1u);
    EXPECT_EQ(m_test.dialog.shown[0].line1, ioErrorText(2).str());
    EXPECT_EQ(m_test.dialog.shown[0].line2, path);
    EXPECT_EQ(documents(), std::vector<std::string>{kept});
    EXPECT_EQ(rowsOf(1), "KEPT WORDS");
    EXPECT_FALSE(store().dataModified);
    EXPECT_FALSE(m_test.mainWindow.busy);
    std::filesystem::remove(m_docs + "/later.txt");
  }
}

TEST_F(IndexBuildTest, WrongVersionOfThePatternFileSkipsEveryDirectory) {
  writePatterns({"*.TXT"}, "11");
  doc("a.txt");
  doc("one/b.txt");
  doc("two/c.txt");
  build();
  EXPECT_EQ(store().documentCount(), 0);
  ASSERT_EQ(m_test.dialog.shown.size(), 1u);  // once for the build, not per directory
  for (const Message& m : m_test.dialog.shown) {
    EXPECT_EQ(m.line1, messages::wrongVersion("").line1);
    EXPECT_EQ(m.line2, m_programDir + "/file_extensions_for_index.txt");
  }
  EXPECT_TRUE(store().indexPresent);
}

TEST_F(IndexBuildTest, WrongVersionOfTheStopWordFileLeavesNoStopWords) {
  writeStopWords({"THE"}, "9");
  doc("a.txt", "the end");
  build();
  ASSERT_EQ(m_test.dialog.shown.size(), 1u);
  EXPECT_EQ(m_test.dialog.shown[0].line2, m_programDir + "/no_index_words.txt");
  EXPECT_EQ(store().stopWordCount, 0);
  EXPECT_EQ(rowsOf(1), "THE END");
}

TEST_F(IndexBuildTest, StopWordListHoldsFiveThousandWords) {
  std::vector<std::string> words;
  for (int i = 1; i < STOP_WORD_CAPACITY; ++i) words.push_back("stop" + std::to_string(i));
  words.push_back("lastword");
  writeStopWords(words);
  doc("a.txt", "lastword overflow");
  build();
  EXPECT_TRUE(m_test.dialog.shown.empty());
  EXPECT_EQ(store().stopWordCount, STOP_WORD_CAPACITY);

  words.push_back("overflow");
  writeStopWords(words);
  build();
  ASSERT_EQ(m_test.dialog.shown.size(), 1u);
  EXPECT_EQ(m_test.dialog.shown[0].line1, messages::tooManyStopWords().line1);
  EXPECT_EQ(store().stopWordCount, STOP_WORD_CAPACITY);
  // The first 5,000 words are used.
  EXPECT_EQ(rowsOf(1), "OVERFLOW");
}

TEST_F(IndexBuildTest, ListFilesEndingAfterTheirFreeLinesGiveOneEmptyEntry) {
  writeStopWords({});
  writePatterns({});
  doc("a.txt");
  build();
  EXPECT_EQ(store().stopWordCount, 1);
  EXPECT_EQ(store().stopWord(1).view(), "");
  EXPECT_EQ(store().documentCount(), 0);
  // The one empty pattern was still read, with its hourglass.
  EXPECT_EQ(m_test.mainWindow.busyCount, 2);
  EXPECT_TRUE(m_test.dialog.shown.empty());
}

class SmallTablesBuildTest : public IndexBuildTest {
 protected:
  SmallTablesBuildTest() : IndexBuildTest(StoreCapacities{4, 3, 10}) {}
};

TEST_F(SmallTablesBuildTest, FullDocumentTableStopsRegistering) {
  writePatterns({"*.TXT", "*.DOC"});
  for (const char* name : {"a.txt", "b.txt", "c.txt", "d.txt", "e.doc", "sub/f.txt"})
    doc(name, "x");
  build();
  EXPECT_EQ(store().documentCount(), 3);
  // The scan that filled the table opened no more files, and later scans only counted
  // the files left out, for the report.
  EXPECT_EQ(m_test.buildDialog.statusHistory.size(), 3u);
  EXPECT_TRUE(m_test.dialog.shown.empty());
  EXPECT_EQ(m_test.program.buildReport.documentsLeftOut(), 3);
  EXPECT_TRUE(m_test.program.buildReport.problems().empty());
}

TEST_F(SmallTablesBuildTest, TheDocumentThatFillsBothTablesLeavesTheRestOfItsScanCounted) {
  m_test.buildDialog.subdirectories = false;
  // Two words each, in whatever order the directory lists them: the third document
  // registered is the last the document table holds, and its first word finds the
  // entry table full. The scan goes on to count the two after it as left out.
  for (const char* name : {"a.txt", "b.txt", "c.txt", "d.txt", "e.txt"}) doc(name, "alpha beta");
  build();
  EXPECT_EQ(store().documentCount(), 3);
  EXPECT_EQ(store().entryCount(), 4);
  EXPECT_TRUE(m_test.program.buildReport.wordTableFilled());
  EXPECT_EQ(m_test.program.buildReport.documentsLeftOut(), 2);
}

TEST_F(SmallTablesBuildTest, FullEntryTableEndsTheScanButNotTheWalk) {
  m_test.buildDialog.subdirectories = false;
  writePatterns({"*.TXT", "*.DOC"});
  doc("a.txt", "one two three four five");
  doc("b.txt", "six seven eight nine ten");
  doc("c.doc", "eleven");
  build();
  // The first .txt file listed fills the table and shows the notice for its fifth
  // word; the other one is not tried in that scan. The next scan registers c.doc
  // without rows; the notice is not shown again in this build.
  EXPECT_EQ(store().entryCount(), 4);
  EXPECT_EQ(store().documentCount(), 2);
  EXPECT_EQ(documents()[1], m_docs + "/c.doc");
  ASSERT_EQ(m_test.dialog.shown.size(), 1u);
  EXPECT_EQ(m_test.dialog.shown[0].line1, messages::entryTableFull().line1);
  EXPECT_TRUE(m_test.program.buildReport.wordTableFilled());

  // A new build shows it once again; a build nobody watches only reports it.
  build();
  EXPECT_EQ(m_test.dialog.shown.size(), 2u);
  m_test.program.buildReport.unattended = true;
  build();
  EXPECT_EQ(m_test.dialog.shown.size(), 2u);
  EXPECT_TRUE(m_test.program.buildReport.wordTableFilled());
}

TEST_F(IndexBuildTest, TheSearchAidsAreMadeAfterTheBuildUnlessASaveFollowsThatMakesThem) {
  doc("a.txt", "alpha beta");
  build();
  EXPECT_TRUE(store().tables().searchPrepared()) << "a search after the build uses them";
  m_test.program.searchAidsAfterBuild = false;
  build();
  EXPECT_FALSE(store().tables().searchPrepared()) << "left to the save";
  EXPECT_EQ(rowsOf(1), "ALPHA BETA");
}

TEST_F(IndexBuildTest, BuildingTwiceGivesTheSameIndex) {
  writeStopWords({"the", "and"});
  doc("a.txt", "the alpha and beta");
  doc("s/b.txt", "gamma alpha");
  build();
  const std::vector<std::string> firstDocuments = documents();
  const std::string firstRows = rowsOf(1) + "/" + rowsOf(2);
  const std::int32_t firstEntries = store().entryCount();
  build();
  EXPECT_EQ(documents(), firstDocuments);
  EXPECT_EQ(rowsOf(1) + "/" + rowsOf(2), firstRows);
  EXPECT_EQ(store().entryCount(), firstEntries);
  EXPECT_EQ(store().stopWordCount, 2);
}

TEST_F(IndexBuildTest, StoppedBuildKeepsThePreviousIndexUntouched) {
  doc("a.txt", "alpha");
  doc("b.txt", "beta");
  doc("s/c.txt", "gamma");
  ASSERT_EQ(buildIndex(m_test.program, m_test.views), BuildOutcome::Finished);
  const std::vector<std::string> before = documents();
  const std::string rowsBefore = rowsOf(1) + "/" + rowsOf(2) + "/" + rowsOf(3);
  store().dataModified = false;
  doc("d.txt", "delta");
  // Stopped before the first file, after one, and in the subdirectory.
  for (const int files : {0, 1, 4}) {
    SCOPED_TRACE(files);
    m_test.buildDialog.statusHistory.clear();
    m_test.buildDialog.stopAfterFiles = files;
    EXPECT_EQ(buildIndex(m_test.program, m_test.views), BuildOutcome::Stopped);
    EXPECT_EQ(m_test.buildDialog.statusHistory.size(), static_cast<std::size_t>(files));
    EXPECT_EQ(documents(), before);
    EXPECT_EQ(rowsOf(1) + "/" + rowsOf(2) + "/" + rowsOf(3), rowsBefore);
    EXPECT_FALSE(store().dataModified);
    EXPECT_EQ(m_test.mainWindow.status, "  Build stopped: the index is the one of before");
  }
  // A build that is not stopped afterwards takes the new file in.
  m_test.buildDialog.stopAfterFiles = -1;
  EXPECT_EQ(buildIndex(m_test.program, m_test.views), BuildOutcome::Finished);
  EXPECT_EQ(store().documentCount(), 4);
}

// A million stop words give every word assembler tables of about 300 MB of address
// space (zero pages, never touched), so that a limit can leave room for one of them or
// for none, whatever the test process already holds.
class LargeStopWordTablesBuildTest : public IndexBuildTest {
 protected:
  LargeStopWordTablesBuildTest()
      : IndexBuildTest(StoreCapacities{ENTRY_CAPACITY, DOCUMENT_CAPACITY, 1'000'000}) {}
};

// The address space this process maps, in bytes (0 when it cannot be read).
std::uint64_t mappedBytes() {
  unsigned long pages = 0;
  if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(statm, "%lu", &pages) != 1) pages = 0;
    (void)std::fclose(statm);
  }
  return std::uint64_t{pages} * static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
}

// Without the memory for the word tables the build ends out of memory and the index of
// before comes back, as after a stop; the readers ahead that find no room for theirs
// leave every document to the build, which makes the same index as on one thread.
TEST_F(LargeStopWordTablesBuildTest, WordTablesWithoutTheMemoryForThem) {
  if (testing::kAddressSanitizer || testing::kThreadSanitizer)
    GTEST_SKIP() << "the sanitizer needs more address space than the limit allows";
  doc("a.txt", "alpha");
  doc("b.txt", "beta");
  ASSERT_EQ(buildIndex(m_test.program, m_test.views), BuildOutcome::Finished);
  store().dataModified = false;
  doc("c.txt", "gamma");
  struct Row {
    const char* name;
    std::int32_t threads;
    unsigned halfTables;  // the room given beyond what is mapped, in halves of one assembler
    const char* report;
  };
  const Row rows[] = {
      {"no room for the build's tables", 1, 1,
       "out of memory: 2 documents, ALPHA/BETA; the index is the one of before"},
      {"room for the build's tables, none for the readers'", 3, 3,
       "finished: 3 documents, ALPHA/BETA/GAMMA, modified"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const testing::ChildOutcome outcome = testing::runInChild([&](std::string& report) {
      const std::uint64_t before = mappedBytes();
      std::uint64_t tables = 0;
      {
        const WordAssembler probe(m_test.program, m_test.progress);
        tables = mappedBytes() - before;
      }
      const std::uint64_t room = mappedBytes() + tables / 2 * row.halfTables;
      const rlimit limit{room, room};
      if (before == 0 || ::setrlimit(RLIMIT_AS, &limit) != 0) return;
      m_test.program.buildThreads = row.threads;
      const BuildOutcome built = buildIndex(m_test.program, m_test.views);
      report = built == BuildOutcome::OutOfMemory ? "out of memory: "
               : built == BuildOutcome::Finished  ? "finished: "
                                                  : "other: ";
      // In the order of the words, not of the walk.
      std::vector<std::string> words;
      for (std::int32_t d = 1; d <= store().documentCount(); ++d) words.push_back(rowsOf(d));
      std::sort(words.begin(), words.end());
      report += std::to_string(store().documentCount()) + " documents";
      for (std::size_t w = 0; w < words.size(); ++w) report += (w == 0 ? ", " : "/") + words[w];
      if (store().dataModified) report += ", modified";
      if (m_test.mainWindow.status.find("the index is the one of before") != std::string::npos)
        report += "; the index is the one of before";
    });
    ASSERT_TRUE(outcome.exited) << outcome.signal;
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_EQ(outcome.report, row.report);
  }
}

TEST_F(IndexBuildTest, TrailingSlashIsDropped) {
  doc("a.txt");
  doc("sub/b.txt");
  store().setIndexedDirectory(m_docs + "/");
  build();
  std::vector<std::string> found = documents();
  std::sort(found.begin(), found.end());
  EXPECT_EQ(found, (std::vector<std::string>{m_docs + "/a.txt", m_docs + "/sub/b.txt"}));
  // The directory itself is shown as it was chosen.
  EXPECT_EQ(m_test.mainWindow.status, "  New index created for " + m_docs + "/");
  EXPECT_EQ(store().indexedDirectory(), m_docs + "/");
}

TEST_F(IndexBuildTest, RootIsHeldAsTheEmptyDirectory) {
  // A link to a directory in the root is tried as a document without reading anything.
  std::string name;
  for (const char* candidate : {"bin", "lib", "sbin", "lib64"}) {
    if (platform::fileAttributes(std::string("/") + candidate) ==
        (platform::kAttrDirectory | platform::kAttrReparsePoint)) {
      name = candidate;
      break;
    }
  }
  if (name.empty()) GTEST_SKIP() << "no linked directory in the root of this system";
  writePatterns({name});
  m_test.buildDialog.subdirectories = false;
  store().setIndexedDirectory("/");
  build();
  EXPECT_EQ(problemLines(), std::vector<std::string>{ioErrorText(5).str() + " | /" + name});
  EXPECT_EQ(m_test.buildDialog.statusHistory, std::vector<std::string>{"  /" + name});
}

TEST_F(IndexBuildTest, DeepAndOddPathsEndTheWalk) {
  // Directories nested beyond 250 characters: those whose path does not fit are not
  // entered; the files of those entered are read through their whole paths.
  const std::string part(60, 'd');
  std::string relative;
  for (int depth = 0; depth < 6; ++depth) {
    relative += (depth ? "/" : "") + part;
    doc(relative + "/f.txt", "deep");
  }
  doc("line\nbreak.txt", "odd");
  build();
  for (const std::string& path : documents()) {
    EXPECT_LE(path.size(), DOCUMENT_PATH_MAX);
  }
  std::int32_t found = 0;
  for (std::int32_t d = 1; d <= store().documentCount(); ++d) {
    if (rowsOf(d) == "DEEP") ++found;
  }
  const std::size_t base = m_docs.size();
  std::int32_t entered = 0;
  for (int depth = 0; depth < 6; ++depth)
    if (base + 61 * (depth + 1) <= 250) ++entered;
  EXPECT_EQ(found, entered);
  EXPECT_TRUE(m_test.dialog.shown.empty());
  EXPECT_TRUE(m_test.program.buildReport.empty());
}

TEST_F(IndexBuildTest, NamesAnIndexFileCannotHoldAreNotDocuments) {
  // A line ends at its CR, and a byte 26 ends the text: such a path could never be saved
  // and loaded back, so the file is passed over without a message. An LF alone is an
  // ordinary character of a line, so a name holding one is indexed.
  doc("carriage\rreturn.txt", "odd");
  doc(std::string("end\x1aof.txt"), "odd");
  doc("carriage\rdir/inside.txt", "odd");
  doc("line\nbreak.txt", "even");
  build();
  EXPECT_EQ(documents(), std::vector<std::string>{m_docs + "/line\nbreak.txt"});
  EXPECT_TRUE(m_test.dialog.shown.empty());
}

TEST_F(IndexBuildTest, DirectoryPathAtTheLimitIsNotWalkedAgain) {
  // A directory of 249 characters: each of its subdirectories, cut to 250 characters
  // and without the trailing '/', would be the directory itself again.
  const std::string name(249 - m_docs.size() - 1, 'L');
  const std::string limit = m_dir.mkdir("docs/" + name);
  ASSERT_EQ(limit.size(), 249u);
  doc(name + "/sub/inner.txt");
  doc(name + "/f.txt", "inside");
  ASSERT_EXIT(
      {
        ::alarm(20);
        buildIndex(m_test.program, m_test.views);
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "")
      << "the walk must end";
  build();
  // f.txt is read through its whole path, and registered by its first 160 characters.
  ASSERT_EQ(store().documentCount(), 1);
  EXPECT_EQ(rowsOf(1), std::string(WORD_LENGTH_MAX, 'L') + " INSIDE");
  EXPECT_TRUE(m_test.dialog.shown.empty());
  EXPECT_TRUE(m_test.program.buildReport.empty());
}

TEST_F(IndexBuildTest, ADocumentPathLongerThan250CharactersIsReadThroughItsWholePath) {
  // In a directory of 240 characters: two documents of 265-character paths. The first
  // 250 characters of the first name a decoy the patterns pass over; those of the
  // second name nothing at all.
  const std::string name(240 - m_docs.size() - 1, 'd');
  const std::string directory = m_dir.mkdir("docs/" + name);
  ASSERT_EQ(directory.size(), 240u);
  doc(name + "/" + std::string(20, 'x') + ".txt", "longfileword");
  const std::string decoy = doc(name + "/" + std::string(9, 'x'), "decoyword");
  ASSERT_EQ(decoy.size(), 250u);
  doc(name + "/" + std::string(20, 'y') + ".txt", "otherword");
  build();
  EXPECT_TRUE(m_test.program.buildReport.empty()) << problemLines().front();
  ASSERT_EQ(store().documentCount(), 2);
  std::vector<std::string> rows{rowsOf(1), rowsOf(2)};
  std::sort(rows.begin(), rows.end());
  // The words of a document's name come from its registered path, cut to 160.
  EXPECT_EQ(rows, (std::vector<std::string>{"XXXXX LONGFILEWORD", "YYYYY OTHERWORD"}));
  for (std::int32_t d = 1; d <= 2; ++d)
    EXPECT_EQ(store().documentPath(d).size(), DOCUMENT_PATH_MAX);
}

TEST_F(IndexBuildTest, LongPathIsStoredCut) {
  const std::string name = std::string(180 - m_docs.size(), 'n') + ".txt";
  const std::string file = doc(name, "long");
  build();
  ASSERT_EQ(store().documentCount(), 1);
  EXPECT_EQ(store().documentPath(1), file.substr(0, DOCUMENT_PATH_MAX));
  EXPECT_EQ(m_test.buildDialog.statusHistory, std::vector<std::string>{"  " + file});
}

TEST_F(IndexBuildTest, UnreadableDirectoryIsPassedOver) {
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not stop the superuser";
  doc("closed/a.txt");
  doc("open/b.txt");
  ASSERT_EQ(::chmod((m_docs + "/closed").c_str(), 0), 0);
  build();
  EXPECT_EQ(documents(), std::vector<std::string>{m_docs + "/open/b.txt"});
}

// The shipped list files: they load without a message, and no two patterns find the
// same file.
TEST_F(IndexBuildTest, ShippedListFilesFindEachFileOnce) {
  m_test.program.programDirectory = QUILLONET_DATA_DIR;
  const std::string patterns =
      testing::readFile(std::string(QUILLONET_DATA_DIR) + "/file_extensions_for_index.txt");
  ASSERT_FALSE(patterns.empty());
  std::vector<std::string> lines;
  ASSERT_TRUE(splitCrLfLines(patterns, lines));
  ASSERT_GT(lines.size(), 11u);
  EXPECT_EQ(lines[0], "10");
  std::vector<std::string> expected;
  for (std::size_t i = 11; i < lines.size(); ++i) {
    ASSERT_EQ(lines[i].substr(0, 2), "*.") << lines[i];
    const std::string file = doc("sample" + lines[i].substr(1), "sample text");
    expected.push_back(file);
  }
  for (const char* required :
       {"*.TXT", "*.MD", "*.HTM", "*.HTML", "*.RTF", "*.DOC", "*.WPD", "*.CSV",  "*.XML", "*.TEX",
        "*.C",   "*.H",  "*.CPP", "*.HPP",  "*.PY",  "*.SH",  "*.JS",  "*.JAVA", "*.RS",  "*.GO"}) {
    EXPECT_NE(std::find(lines.begin() + 11, lines.end(), required), lines.end()) << required;
  }
  build();
  EXPECT_TRUE(m_test.dialog.shown.empty());
  std::vector<std::string> found = documents();
  std::sort(found.begin(), found.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(found, expected);

  std::vector<std::string> stopLines;
  ASSERT_TRUE(splitCrLfLines(
      testing::readFile(std::string(QUILLONET_DATA_DIR) + "/no_index_words.txt"), stopLines));
  ASSERT_GT(stopLines.size(), 6u);
  EXPECT_EQ(stopLines[0], "10");
  EXPECT_EQ(store().stopWordCount, static_cast<std::int32_t>(stopLines.size() - 6));
  for (std::size_t i = 6; i < stopLines.size(); ++i) {
    // Shorter words are never indexed, and a blank would make the line match nothing.
    EXPECT_GE(stopLines[i].size(), WORD_LENGTH_MIN) << stopLines[i];
    EXPECT_TRUE(std::all_of(stopLines[i].begin(), stopLines[i].end(), [](char c) {
      return isWordChar(static_cast<unsigned char>(c));
    })) << stopLines[i];
  }
}

}  // namespace
}  // namespace quillonet
