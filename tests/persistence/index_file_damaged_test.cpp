// Index files whose content disagrees with itself: each is rejected as a whole, shown
// with what is wrong and where, and leaves the store, its flags and the window alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "app/index_load_and_save.h"
#include "persistence/index_file.h"
#include "persistence/index_file_fixture.h"
#include "testing/recorders.h"
#include "testing/temp_dir.h"

namespace quillonet {
namespace {

using testing::HandIndex;
using testing::kSmallTables;
using testing::putIntoStore;
using testing::readFile;
using testing::snapshot;
using testing::TempDir;
using testing::TestProgram;

const HandIndex kInMemory{"/in/memory",
                          "06:00",
                          true,
                          {{"KEEP", 1}, {"THESE", 1}, {"ROWS", 2}},
                          {"/in/memory/one", "/in/memory/two"}};

// Loads `bytes` over the index in memory and checks that the load was refused with a
// damaged-file message whose first line is `problem`, and changed nothing.
void expectRefused(std::string_view bytes, const std::string& problem,
                   StoreCapacities capacities = kSmallTables) {
  TempDir dir;
  TestProgram t(capacities);
  putIntoStore(kInMemory, t.store);
  t.store.dataModified = true;
  t.store.indexPresent = false;
  t.mainWindow.caption = "Quillonet   [before]";
  t.dailyRebuildDialog.time = "untouched";
  const std::string before = snapshot(t.store);
  const std::string path = dir.write("damaged.qlx", bytes);

  EXPECT_FALSE(loadIndexFile(t.program, t.views, path));
  EXPECT_EQ(snapshot(t.store), before);
  EXPECT_EQ(t.mainWindow.caption, "Quillonet   [before]");
  EXPECT_EQ(t.dailyRebuildDialog.time, "untouched") << "the dialog's handlers did not run";
  EXPECT_EQ(t.mainWindow.scanPath, "Document-directory: \"/in/memory\"");
  EXPECT_EQ(t.mainWindow.status, "  Ready");
  EXPECT_EQ(t.mainWindow.queryFocusCount, 1);
  EXPECT_FALSE(t.mainWindow.busy);
  ASSERT_EQ(t.dialog.shown.size(), 1u);
  const Message& m = t.dialog.shown[0];
  EXPECT_EQ(m.caption, "  Check ");
  EXPECT_EQ(m.line1, " Damaged index file: " + problem);
  EXPECT_EQ(m.line2, path);
  EXPECT_EQ(m.okCaption, "OK");
  EXPECT_FALSE(m.secondVisible);
}

// Lines 1 to 6 of a file of E words and D documents.
std::string head(std::string_view e, std::string_view d) {
  return "10\r\n" + std::string(e) + "\r\n" + std::string(d) + "\r\n/x\r\n07:30\r\nFALSE\r\n";
}

struct DamagedCase {
  const char* name;
  std::string bytes;
  const char* problem;
};

const DamagedCase kDamaged[] = {
    {"only the version line", "10\r\n", "the file ends after line 1"},
    {"word count is text", head("abc", "1"), "line 2: the number of words is not a number"},
    {"word count line empty", head("", "1"), "line 2: the number of words is not a number"},
    {"word count with trailing text", head("2 x", "1"),
     "line 2: the number of words is not a number"},
    {"word count of 33 characters", head(std::string(32, '0') + "1", "1"),
     "line 2: the number of words is not a number"},
    {"word count past 32 bits", head("2147483648", "1"),
     "line 2: the number of words is not a number"},
    {"word count negative", head("-1", "1"), "line 2: the number of words is negative (-1)"},
    {"word count past the table", head("21", "1"),
     "line 2: the number of words, 21, is more than the index can hold (20)"},
    {"document count negative", head("0", "-7"),
     "line 3: the number of documents is negative (-7)"},
    {"document count past the table", head("0", "6"),
     "line 3: the number of documents, 6, is more than the index can hold (5)"},
    {"document count missing", "10\r\n0\r\n", "the file ends after line 2"},
    {"settings missing", "10\r\n0\r\n0\r\n/x\r\n",
     "the file ends after line 4, but its counts announce 6 lines"},
    {"document number is text", head("1", "1") + "WORD\r\none\r\n/x/a\r\n",
     "line 8: the document number is not a number"},
    {"document number empty", head("1", "1") + "WORD\r\n\r\n/x/a\r\n",
     "line 8: the document number is not a number"},
    {"document number 0", head("1", "1") + "WORD\r\n0\r\n/x/a\r\n",
     "line 8: document number 0 does not exist (the file has one document)"},
    {"document number past D", head("2", "1") + "A\r\n1\r\nB\r\n2\r\n/x/a\r\n",
     "line 10: document number 2 does not exist (the file has one document)"},
    {"words but no documents", head("1", "0") + "WORD\r\n1\r\n",
     "line 8: document number 1 does not exist (the file has no documents)"},
    {"document number past D of many", head("1", "3") + "A\r\n4\r\n/x/a\r\n/x/b\r\n/x/c\r\n",
     "line 8: document number 4 does not exist (the file has 3 documents)"},
    {"document numbers decrease", head("2", "2") + "A\r\n2\r\nB\r\n1\r\n/x/a\r\n/x/b\r\n",
     "line 10: document number 1 is smaller than the one before it (2)"},
    {"a path missing", head("1", "2") + "A\r\n1\r\n/x/a\r\n",
     "the file ends after line 9, but its counts announce 10 lines"},
    {"last path without its line end", head("1", "1") + "A\r\n1\r\n/x/a",
     "the file ends inside line 9, but its counts announce 9 lines"},
    {"a byte 26 inside the body", head("1", "1") + "A\r\n1\x1a\r\n/x/a\r\n",
     "the file ends inside line 8, but its counts announce 9 lines"},
    {"an empty line after the last path", head("1", "1") + "A\r\n1\r\n/x/a\r\n\r\n",
     "line 10: more lines follow than the counts announce (9 lines)"},
    {"text after the last path", head("0", "0") + "junk",
     "line 7: more lines follow than the counts announce (6 lines)"},
    {"counts smaller than the body", head("1", "1") + "A\r\n1\r\nB\r\n1\r\n/x/a\r\n",
     "line 10: more lines follow than the counts announce (9 lines)"},
};

TEST(DamagedIndexFile, IsRefusedAndChangesNothing) {
  for (const DamagedCase& row : kDamaged) {
    SCOPED_TRACE(row.name);
    expectRefused(row.bytes, row.problem);
  }
}

// A sound file cut at any line boundary, or inside any line, is refused; the counts
// announce more lines than are left.
TEST(DamagedIndexFile, TruncatedSavedFileIsRefusedWhereverItIsCut) {
  TempDir dir;
  TestProgram source(kSmallTables);
  putIntoStore(HandIndex{"/docs",
                         "12:00",
                         false,
                         {{"ONE", 1}, {"TWO", 1}, {"THREE", 2}, {"FOUR", 3}, {"FIVE", 3}},
                         {"/docs/a", "/docs/b", "/docs/c"}},
               source.store);
  const std::string path = dir.file("sound.qlx");
  ASSERT_TRUE(saveIndexFile(source.program, source.views, path));
  const std::string sound = readFile(path);
  const std::size_t lines = 6 + 2 * 5 + 3;

  std::vector<std::size_t> lineEnds;  // the offset after each CR LF
  for (std::size_t at = sound.find("\r\n"); at != std::string::npos;
       at = sound.find("\r\n", at + 2))
    lineEnds.push_back(at + 2);
  ASSERT_EQ(lineEnds.size(), lines);

  // The counts are known once line 3 has been read whole.
  auto announced = [](std::size_t line) {
    return line >= 4 ? std::string(", but its counts announce 19 lines") : std::string();
  };
  for (std::size_t kept = 2; kept < lines; ++kept) {
    SCOPED_TRACE("lines kept: " + std::to_string(kept));
    expectRefused(sound.substr(0, lineEnds[kept - 1]),
                  "the file ends after line " + std::to_string(kept) + announced(kept + 1));
  }
  for (std::size_t line = 2; line <= lines; ++line) {
    SCOPED_TRACE("cut inside line " + std::to_string(line));
    // The line's first character is kept, its CR LF is not.
    expectRefused(sound.substr(0, lineEnds[line - 2] + 1),
                  "the file ends inside line " + std::to_string(line) + announced(line));
  }
  // The whole file loads, which shows the cuts above are what made the difference.
  TestProgram target(kSmallTables);
  EXPECT_TRUE(loadIndexFile(target.program, target.views, path));
  EXPECT_EQ(target.store.entryCount(), 5);
}

// A saved file cut after any of its bytes, between a CR and its LF too, is refused with
// where it ends; only the cut of the very last LF leaves a file that loads, since a line
// ends at its CR.
TEST(DamagedIndexFile, SavedFileCutAtRandomBytesIsRefused) {
  constexpr StoreCapacities kTables{400, 40, 5};
  TempDir dir;
  TestProgram source(kTables);
  HandIndex index{"/random/cuts", "23:45", true, {}, {}};
  for (int d = 1; d <= 30; ++d) {
    index.paths.push_back("/random/cuts/document " + std::to_string(d) + ".txt");
    for (int w = 0; w < 10; ++w) index.entries.push_back({"WORD" + std::to_string(d * 100 + w), d});
  }
  putIntoStore(index, source.store);
  const std::string path = dir.file("sound.qlx");
  ASSERT_TRUE(saveIndexFile(source.program, source.views, path));
  const std::string sound = readFile(path);
  const std::string announced =
      ", but its counts announce " + std::to_string(6 + 2 * 300 + 30) + " lines";

  std::mt19937 rng(20240607);  // fixed random start value
  std::uniform_int_distribution<std::size_t> cutAt(1, sound.size() - 2);
  for (int cut = 0; cut < 120; ++cut) {
    const std::size_t kept = cutAt(rng);
    SCOPED_TRACE("bytes kept: " + std::to_string(kept));
    const std::string_view bytes = std::string_view(sound).substr(0, kept);
    // Lines ended so far; the version line is read before the body is looked at.
    const std::size_t ended =
        static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\r'));
    ASSERT_GE(ended, 1u);
    const bool atLineEnd =
        bytes.back() == '\r' || (bytes.back() == '\n' && bytes[kept - 2] == '\r');
    const std::string where = atLineEnd ? "the file ends after line " + std::to_string(ended)
                                        : "the file ends inside line " + std::to_string(ended + 1);
    // The counts are known once line 3 has ended.
    expectRefused(bytes, where + (ended >= 3 ? announced : ""), kTables);
  }
  TestProgram target(kTables);
  EXPECT_TRUE(loadIndexFile(target.program, target.views,
                            dir.write("without_last_lf.qlx", sound.substr(0, sound.size() - 1))));
  EXPECT_EQ(target.store.entryCount(), 300);
  EXPECT_EQ(target.store.documentCount(), 30);
}

}  // namespace
}  // namespace quillonet
