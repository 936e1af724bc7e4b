/*
 * Checks how an index goes from a store to a file and back: the exact bytes a save writes, what a
 * load makes of them, and what both show the user. Most tests write literal bytes or fill a store
 * by hand in a TempDir, run saveIndexFile or loadIndexFile with a TestProgram, then look at its
 * store and at what its recording views were told. A store often holds kEarlierIndex before the
 * load, so that a value the load fails to replace, or wrongly replaces, shows up. Expected files
 * are spelled out as bytes, so an error made alike by writer and reader is not hidden by a round
 * trip.
 */
#include "persistence/index_file.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/index_load_and_save.h"
#include "persistence/index_file_fixture.h"
#include "testing/recorders.h"
#include "testing/temp_dir.h"

namespace quillonet {
namespace {

using testing::HandIndex;
using testing::kSmallTables;
using testing::kWorkedExample;
using testing::putIntoStore;
using testing::readFile;
using testing::snapshot;
using testing::TempDir;
using testing::TestProgram;

// An index already in memory before a load: three documents, settings of its own.
const HandIndex kEarlierIndex{"/earlier",
                              "21:15",
                              true,
                              {{"ALPHA", 1}, {"BETA", 2}, {"GAMMA", 3}, {"DELTA", 3}},
                              {"/earlier/a.txt", "/earlier/b.txt", "/earlier/c.txt"}};

// The search goes on behind the inserted text, so a `to` that contains `from` is not replaced
// again. `from` must not be empty: it would match at each position and the loop would not end.
std::string replaceAll(std::string text, std::string_view from, std::string_view to) {
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// Both variants must come back with the same bytes, so neither load nor save may turn one kind of
// path separator into the other.
TEST(IndexFile, LoadsTheWorkedExampleAndSavesItBackByteForByte) {
  // The literal bytes of the example, and the same index of a POSIX directory.
  for (const std::string& bytes :
       {kWorkedExample, replaceAll(replaceAll(kWorkedExample, "C:\\NOTES", "/home/ann/notes"),
                                   "\\GREETING", "/GREETING")}) {
    SCOPED_TRACE(bytes);
    // Only the second variant contains a slash, so this picks the directory and document path to
    // expect further down.
    const bool posix = bytes.find('/') != std::string::npos;
    TempDir dir;
    TestProgram t(kSmallTables);
    // The earlier index differs in its counts, time, flag and directory, and the store is marked
    // as modified. The checks after the load therefore cannot pass on values that were there
    // before.
    putIntoStore(kEarlierIndex, t.store);
    t.store.dataModified = true;
    const std::string path = dir.write("notes.qlx", bytes);

    ASSERT_TRUE(loadIndexFile(t.program, t.views, path));
    EXPECT_TRUE(t.dialog.shown.empty());
    const IndexStore& s = t.store;
    const std::string directory = posix ? "/home/ann/notes" : "C:\\NOTES";
    EXPECT_EQ(s.entryCount(), 2);
    EXPECT_EQ(s.documentCount(), 1);
    EXPECT_EQ(s.indexedDirectory(), directory);
    EXPECT_EQ(s.autoBuildTime.str(), "07:30");
    EXPECT_FALSE(s.autoBuildEnabled);
    EXPECT_EQ(s.entryWord(1), "HELLO");
    EXPECT_EQ(s.entryDocument(1), 1);
    EXPECT_EQ(s.entryWord(2), "WORLD");
    EXPECT_EQ(s.entryDocument(2), 1);
    EXPECT_EQ(s.documentPath(1),
              posix ? "/home/ann/notes/GREETING.TXT" : "C:\\NOTES\\GREETING.TXT");
    // The flag was set before the load. A freshly loaded index equals its file, so nothing is left
    // to save.
    EXPECT_FALSE(s.dataModified);
    EXPECT_TRUE(s.indexPresent);
    // The window and the daily rebuild dialog.
    EXPECT_EQ(t.mainWindow.caption, "Quillonet   [" + path + "]");
    EXPECT_EQ(t.mainWindow.scanPath, "Document-directory: \"" + directory + "\"");
    EXPECT_EQ(t.mainWindow.statusHistory,
              (std::vector<std::string>{"  Loading " + path + "  . . .", "  Ready"}));
    EXPECT_EQ(t.mainWindow.queryFocusCount, 1);
    // One count with the state off at the end means that the load went busy once and came out of
    // it again.
    EXPECT_EQ(t.mainWindow.busyCount, 1);
    EXPECT_FALSE(t.mainWindow.busy);
    EXPECT_EQ(t.dailyRebuildDialog.time, "07:30");
    EXPECT_FALSE(t.dailyRebuildDialog.rebuildDaily);

    // The save goes to a second file, so the comparison reads bytes that this save wrote and not
    // the input of the load.
    const std::string again = dir.file("again.qlx");
    ASSERT_TRUE(saveIndexFile(t.program, t.views, again));
    EXPECT_EQ(readFile(again), bytes);
  }
}

// Puts the limits and odd cases of the text format into one index: a word in many documents, an
// empty time, blanks in a path, bytes above 127, and a word and a path of the greatest length
// kept.
TEST(IndexFile, SavesAHandBuiltStoreAndLoadsItBack) {
  const StoreCapacities capacities{100, 20, 5};
  HandIndex index;
  index.directory = "/data/docs with blanks";
  index.time = "";
  index.enabled = true;
  // Each pass adds one path and two rows, so SHARED stands in twelve rows, one per document. With
  // those added below there are 28 rows and 14 paths, which fit the capacities.
  for (std::int32_t d = 1; d <= 12; ++d) {
    index.paths.push_back("/data/docs with blanks/file" + std::to_string(d) + ".txt");
    index.entries.push_back({"WORD" + std::to_string(d), d});
    index.entries.push_back({"SHARED", d});
  }
  // Thirty characters is the most a text file of this word model gives back, so this word must
  // survive uncut.
  index.entries.push_back({std::string(30, 'Z'), 12});
  index.entries.push_back({"\xC9T\xC9", 12});  // code page 1252 bytes, written as they are
  // The slash and 159 letters make 160 characters, the longest document path that a load keeps
  // whole.
  index.paths.push_back("/" + std::string(159, 'p'));
  index.entries.push_back({"LAST", 13});
  // An LF alone is an ordinary character of a line: a file name may hold one.
  index.paths.push_back("/data/line\nbreak.txt");
  index.entries.push_back({"BREAK", 14});

  TempDir dir;
  TestProgram source(capacities);
  putIntoStore(index, source.store);
  source.store.dataModified = true;
  const std::string path = dir.file("built.qlx");
  ASSERT_TRUE(saveIndexFile(source.program, source.views, path));
  EXPECT_FALSE(source.store.dataModified);

  // The order of the lines is the format: version, number of rows, number of paths, directory,
  // time, flag, then a word and its document number for each row, then the paths. The empty time
  // still takes a line of its own, hence the two line ends in a row before TRUE.
  std::string expected = "10\r\n" + std::to_string(index.entries.size()) + "\r\n" +
                         std::to_string(index.paths.size()) + "\r\n" + index.directory +
                         "\r\n\r\nTRUE\r\n";
  for (const auto& [word, document] : index.entries)
    expected += word + "\r\n" + std::to_string(document) + "\r\n";
  for (const std::string& p : index.paths) expected += p + "\r\n";
  EXPECT_EQ(readFile(path), expected);

  TestProgram target(capacities);
  putIntoStore(kEarlierIndex, target.store);
  ASSERT_TRUE(loadIndexFile(target.program, target.views, path));
  // Only the rows below the counts are the file's; the earlier rows above them may stay.
  TestProgram reference(capacities);
  // The reference gets the index straight from putIntoStore, without a file in between, so a
  // difference from the target comes from the save or the load.
  putIntoStore(index, reference.store);
  EXPECT_EQ(target.store.entryCount(), reference.store.entryCount());
  EXPECT_EQ(target.store.documentCount(), reference.store.documentCount());
  // Rows and documents are numbered from 1, and the count itself is the last valid number.
  for (std::int32_t i = 1; i <= reference.store.entryCount(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(target.store.entryWord(i), reference.store.entryWord(i));
    EXPECT_EQ(target.store.entryDocument(i), reference.store.entryDocument(i));
  }
  for (std::int32_t d = 1; d <= reference.store.documentCount(); ++d)
    EXPECT_EQ(target.store.documentPath(d), reference.store.documentPath(d));
  EXPECT_EQ(target.store.indexedDirectory(), reference.store.indexedDirectory());
  EXPECT_TRUE(target.store.autoBuildTime.empty());
  EXPECT_TRUE(target.store.autoBuildEnabled);
  EXPECT_TRUE(target.dailyRebuildDialog.rebuildDaily);
}

// With both counts 0 the file ends after the flag. Loading it over an index of four rows must
// bring the counts down to 0, yet the store still counts as holding an index, since an empty one
// is valid.
TEST(IndexFile, AnEmptyIndexIsSixLinesAndLoadsBackEmpty) {
  TempDir dir;
  TestProgram t(kSmallTables);
  t.store.setIndexedDirectory("/home/ann");
  const std::string path = dir.file("empty.qlx");
  ASSERT_TRUE(saveIndexFile(t.program, t.views, path));
  EXPECT_EQ(readFile(path), "10\r\n0\r\n0\r\n/home/ann\r\n\r\nFALSE\r\n");

  TestProgram target(kSmallTables);
  putIntoStore(kEarlierIndex, target.store);
  ASSERT_TRUE(loadIndexFile(target.program, target.views, path));
  EXPECT_EQ(target.store.entryCount(), 0);
  EXPECT_EQ(target.store.documentCount(), 0);
  EXPECT_EQ(target.store.indexedDirectory(), "/home/ann");
  EXPECT_TRUE(target.store.indexPresent);
}

// Upper and lower case are treated alike, but blanks are not trimmed: "TRUE " and " TRUE" both
// give false, unlike the number lines, which allow blanks around them. Any other text tried here
// means false and is no error.
TEST(IndexFile, LineSixIsTrueOnlyForTheFoldedWordTrue) {
  const struct {
    const char* line;
    bool enabled;
  } rows[] = {{"TRUE", true}, {"true", true},   {"tRuE", true},   {"FALSE", false}, {"Yes", false},
              {"", false},    {"TRUE ", false}, {" TRUE", false}, {"TRUEX", false}, {"1", false}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.line);
    TempDir dir;
    TestProgram t(kSmallTables);
    // Store and dialog start with the opposite value, so a load that leaves either of them alone
    // fails the row.
    t.store.autoBuildEnabled = !row.enabled;
    t.dailyRebuildDialog.rebuildDaily = !row.enabled;
    const std::string path =
        dir.write("six.qlx", "10\r\n0\r\n0\r\n/d\r\n07:30\r\n" + std::string(row.line) + "\r\n");
    ASSERT_TRUE(loadIndexFile(t.program, t.views, path));
    EXPECT_EQ(t.store.autoBuildEnabled, row.enabled);
    EXPECT_EQ(t.dailyRebuildDialog.rebuildDaily, row.enabled);
  }
}

// A line that is too long is cut, but its rest must still be read up to the line end. Otherwise
// that rest would be taken for the next line and each later row would be out of step.
TEST(IndexFile, LongLinesKeepTheirFirstCharactersAndTheNextRowStillReads) {
  TempDir dir;
  TestProgram t(kSmallTables);
  // The lengths cut here are 45 to 30 for a word, 201 to 160 for a path, 300 to 250 for the
  // directory and 260 to 250 for the time.
  const std::string longWord(45, 'W');
  const std::string longPath = "/" + std::string(200, 'q');
  const std::string longDirectory = "/" + std::string(299, 'r');
  const std::string path = dir.write(
      "long.qlx", "10\r\n3\r\n2\r\n" + longDirectory + "\r\n" + std::string(260, 't') +
                      "\r\nFALSE\r\n" + longWord + "\r\n1\r\nHEL\nLO\r\n1\r\nNEXT\r\n2\r\n" +
                      longPath + "\r\n/short\r\n");
  ASSERT_TRUE(loadIndexFile(t.program, t.views, path));
  EXPECT_EQ(t.store.entryWord(1), longWord.substr(0, 30));
  EXPECT_EQ(t.store.entryWord(2), "HEL\nLO") << "an LF alone is part of the line";
  EXPECT_EQ(t.store.entryWord(3), "NEXT");
  // The document number after the cut word and the word with an LF shows that the reader is still
  // in step.
  EXPECT_EQ(t.store.entryDocument(3), 2);
  EXPECT_EQ(t.store.documentPath(1), longPath.substr(0, 160));
  EXPECT_EQ(t.store.documentPath(2), "/short");
  EXPECT_EQ(t.store.indexedDirectory(), longDirectory.substr(0, 250));
  EXPECT_EQ(t.store.autoBuildTime.str(), std::string(250, 't'));
}

// A CR ends a line with or without an LF behind it, so the last LF may be missing. Bytes after the
// last path do not spoil the load, and numbers may have blanks, tabs or a plus sign around them.
TEST(IndexFile, ReadsByTheLineRules) {
  const struct {
    const char* name;
    std::string bytes;
  } rows[] = {
      {"lines ended by CR alone", "10\r2\r1\r/d\r07:30\rFALSE\rHELLO\r1\rWORLD\r1\r/d/g\r"},
      {"the last LF missing", kWorkedExample.substr(0, kWorkedExample.size() - 1)},
      {"a byte 26 after the last line", kWorkedExample + std::string("\x1a"
                                                                     "junk\r\n",
                                                                     7)},
      {"blanks around the numbers",
       "10\r\n 2 \r\n\t1\r\n/d\r\n07:30\r\nFALSE\r\nHELLO\r\n+1\r\n"
       "WORLD\r\n  1\r\n/d/g\r\n"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    TempDir dir;
    TestProgram t(kSmallTables);
    ASSERT_TRUE(loadIndexFile(t.program, t.views, dir.write("rules.qlx", row.bytes)));
    EXPECT_TRUE(t.dialog.shown.empty());
    // Directories and paths differ between the rows of the table, so only the values they share
    // are checked.
    EXPECT_EQ(t.store.entryCount(), 2);
    EXPECT_EQ(t.store.documentCount(), 1);
    EXPECT_EQ(t.store.entryWord(2), "WORLD");
    EXPECT_EQ(t.store.entryDocument(2), 1);
    EXPECT_EQ(t.store.autoBuildTime.str(), "07:30");
  }
}

// A count equal to the capacity must be accepted; a limit test that is off by one would refuse
// this file.
TEST(IndexFile, CountsExactlyAtTheCapacitiesLoad) {
  std::string bytes = "10\r\n20\r\n5\r\n/d\r\n\r\nFALSE\r\n";
  // The division gives four words to each document: words 1 to 4 get (1+3)/4 = 1 up to (4+3)/4 =
  // 1, word 5 gets 2 and word 20 gets 23/4 = 5, so no row names a document beyond the fifth.
  for (int i = 1; i <= 20; ++i)
    bytes += "W" + std::to_string(i) + "\r\n" + std::to_string((i + 3) / 4) + "\r\n";
  for (int d = 1; d <= 5; ++d) bytes += "/d/" + std::to_string(d) + "\r\n";
  TempDir dir;
  TestProgram t(kSmallTables);
  ASSERT_TRUE(loadIndexFile(t.program, t.views, dir.write("full.qlx", bytes)));
  EXPECT_EQ(t.store.entryCount(), 20);
  EXPECT_EQ(t.store.entryWord(20), "W20");
  EXPECT_EQ(t.store.entryDocument(20), 5);
  EXPECT_EQ(t.store.documentPath(5), "/d/5");
}

// The real daily rebuild dialog runs its change handlers when the load hands it the
// settings: they normalise the time and mark the data as modified.
struct HandlingDailyRebuildDialog : DailyRebuildView {
  explicit HandlingDailyRebuildDialog(IndexStore& s) : store(s) {}
  // "7:30" has its colon at index 1 and becomes "07:30"; other text keeps its first five
  // characters. The size is tested first because text[1] may not be read when the text is empty.
  void setRebuildTime(std::string_view text) override {
    store.dataModified = true;
    store.autoBuildTime = text.size() > 1 && text[1] == ':' ? "0" + std::string(text.substr(0, 4))
                                                            : std::string(text.substr(0, 5));
  }
  void setRebuildDaily(bool) override { store.dataModified = true; }
  // Held by reference so that the handlers change the very store being loaded; that store must
  // outlive the dialog.
  IndexStore& store;
};

// The load has to clear the flag after it hands the settings to the dialog, since the handlers set
// it again. It must not put the file's own "7:30" back over the normalised time either.
TEST(IndexFile, LoadClearsTheModifiedFlagThatTheDialogHandlersSet) {
  TempDir dir;
  TestProgram t(kSmallTables);
  HandlingDailyRebuildDialog timer(t.store);
  // The same program with one view exchanged: the handling dialog stands where the recording one
  // would be.
  ProgramViews views{t.dialog, t.mainWindow, t.buildDialog, timer};
  const std::string path = dir.write("seven.qlx", replaceAll(kWorkedExample, "07:30", "7:30"));
  ASSERT_TRUE(loadIndexFile(t.program, views, path));
  EXPECT_FALSE(t.store.dataModified);
  EXPECT_EQ(t.store.autoBuildTime.str(), "07:30");

  const std::string again = dir.file("again.qlx");
  ASSERT_TRUE(saveIndexFile(t.program, views, again));
  // The file had 7:30 and the save writes 07:30, so the result is the unchanged worked example and
  // not the file that was loaded.
  EXPECT_EQ(readFile(again), kWorkedExample);
}

// The query box and the status end up the same whether the save works or not. The modified flag
// tells the two apart: it is cleared only when the file was written.
TEST(IndexFile, AfterAnySaveTheQueryBoxHoldsOneBlankAndTheStatusIsReady) {
  TempDir dir;
  {
    SCOPED_TRACE("saved");
    TestProgram t(kSmallTables);
    putIntoStore(kEarlierIndex, t.store);
    t.store.dataModified = true;
    t.mainWindow.query = "typed before";
    const std::string path = dir.file("ok.qlx");
    EXPECT_TRUE(saveIndexFile(t.program, t.views, path));
    EXPECT_EQ(t.mainWindow.query, " ");
    EXPECT_EQ(t.mainWindow.statusHistory,
              (std::vector<std::string>{"  Saving " + path + "  . . .", "  Ready"}));
    EXPECT_EQ(t.mainWindow.busyCount, 1);
    EXPECT_FALSE(t.mainWindow.busy);
    EXPECT_FALSE(t.store.dataModified);
    EXPECT_TRUE(t.dialog.shown.empty());
  }
  {
    SCOPED_TRACE("cannot be created");
    TestProgram t(kSmallTables);
    t.store.dataModified = true;
    t.mainWindow.query = "typed before";
    // The directory in this path is not made, so the file cannot be created and the save reports
    // error 3.
    const std::string path = dir.file("missing_dir/x.qlx");
    EXPECT_FALSE(saveIndexFile(t.program, t.views, path));
    EXPECT_EQ(t.mainWindow.query, " ");
    EXPECT_EQ(t.mainWindow.status, "  Ready");
    // The index is not on disk, so its changes must go on counting as unsaved.
    EXPECT_TRUE(t.store.dataModified);
    EXPECT_FALSE(t.mainWindow.busy);
    ASSERT_EQ(t.dialog.shown.size(), 1u);
    EXPECT_EQ(t.dialog.shown[0].caption, "  Check while file write procedure");
    EXPECT_EQ(t.dialog.shown[0].line1, "Error 3: path not found");
    EXPECT_EQ(t.dialog.shown[0].line2, path);
  }
}

// A write that fails after the open, made real with a file-size limit, a full file system
// and a killed process: index_file_replace_test.cpp.

TEST(IndexFile, AFailedLoadLeavesTheStoreAndTheCaptionAlone) {
  // An LF alone ends no line, so in the file with LF line ends the whole text is the first line
  // and is not "10". The empty file has no version either, and both get the message for a wrong
  // version.
  const struct {
    const char* name;
    const char* bytes;  // nullptr: no file at all
    const char* firstLine;
  } rows[] = {
      {"missing file", nullptr, "Error 2: file not found"},
      {"version 11", "11\r\n0\r\n0\r\n/x\r\n\r\nFALSE\r\n", " Verkeerde versie van de file: "},
      {"LF line ends", "10\n0\n0\n/x\n\nFALSE\n", " Verkeerde versie van de file: "},
      {"empty file", "", " Verkeerde versie van de file: "},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    TempDir dir;
    TestProgram t(kSmallTables);
    putIntoStore(kEarlierIndex, t.store);
    t.store.dataModified = true;
    t.mainWindow.caption = "Quillonet   [before]";
    t.dailyRebuildDialog.time = "untouched";
    const std::string before = snapshot(t.store);
    // For the missing file only a path is formed; nothing is written there.
    const std::string path = row.bytes ? dir.write("bad.qlx", row.bytes) : dir.file("missing.qlx");

    EXPECT_FALSE(loadIndexFile(t.program, t.views, path));
    EXPECT_EQ(snapshot(t.store), before);
    EXPECT_EQ(t.mainWindow.caption, "Quillonet   [before]");
    EXPECT_EQ(t.dailyRebuildDialog.time, "untouched");
    // The test itself does not set this text. A failed load still refreshes it, from the directory
    // of the store that stayed in place.
    EXPECT_EQ(t.mainWindow.scanPath, "Document-directory: \"/earlier\"");
    EXPECT_EQ(t.mainWindow.status, "  Ready");
    EXPECT_EQ(t.mainWindow.queryFocusCount, 1);
    ASSERT_EQ(t.dialog.shown.size(), 1u);
    EXPECT_EQ(t.dialog.shown[0].line1, row.firstLine);
    EXPECT_EQ(t.dialog.shown[0].line2, path);
  }
}

// A directory of 240 characters, and in it a file whose path is 250 characters long.
struct LongPathFixture {
  // The name fills up what the temporary path leaves: with a path of 20 characters it is 240 - 20
  // - 1 = 219 long, the 1 being the slash. The temporary path must be shorter than 239 characters,
  // or no name is left. "/victim.tx" adds the last 10 to make 250.
  explicit LongPathFixture(std::string_view victimText = "precious user data\n") {
    const std::string name(240 - dir.path().size() - 1, 'd');
    directory = dir.mkdir(name);
    victim = dir.write(name + "/victim.tx", victimText);
  }
  TempDir dir;
  std::string directory;  // 240 characters
  std::string victim;     // 250 characters
};

TEST(IndexFile, APathLongerThan250CharactersIsRefusedWholeNeverCut) {
  const struct {
    const char* name;
    bool save;
    const char* caption;
  } rows[] = {
      {"save", true, "  Check while file write procedure"},
      {"load", false, "  Check while file open procedure"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // What the first 250 characters of the long name would name: the user's file, or
    // for the load a sound index that must not be taken for the one asked for.
    const std::string victimText = row.save ? "precious user data\n" : kWorkedExample;
    LongPathFixture f(victimText);
    // If these lengths were off, a cut name would not hit the victim and the test would pass
    // without proving anything.
    ASSERT_EQ(f.directory.size(), 240u);
    ASSERT_EQ(f.victim.size(), 250u);
    // This makes 254 characters, of which the first 250 are exactly the victim's path.
    const std::string longPath = f.victim + ".qlx";

    TestProgram t(kSmallTables);
    putIntoStore(kEarlierIndex, t.store);
    const std::string before = snapshot(t.store);
    EXPECT_FALSE(row.save ? saveIndexFile(t.program, t.views, longPath)
                          : loadIndexFile(t.program, t.views, longPath));
    ASSERT_EQ(t.dialog.shown.size(), 1u);
    EXPECT_EQ(t.dialog.shown[0].caption, row.caption);
    EXPECT_EQ(t.dialog.shown[0].line1, "Error 3: path not found");
    EXPECT_EQ(t.dialog.shown[0].line2, longPath);
    EXPECT_EQ(readFile(f.victim), victimText);
    // The listing also shows that the refused save left no other file behind, neither a new index
    // nor a temporary one.
    EXPECT_EQ(testing::namesIn(f.directory), std::vector<std::string>{"victim.tx"});
    EXPECT_EQ(snapshot(t.store), before);
    EXPECT_EQ(t.mainWindow.status, "  Ready");
    EXPECT_FALSE(t.mainWindow.busy);
  }
}

// The counterpart of the refusal: 250 is still allowed. The victim's file already exists with
// other text, so the save also replaces a file here. The caption would be 13 + 250 + 1 = 264
// characters and loses its last 9.
TEST(IndexFile, APathOfExactly250CharactersIsSavedAndLoaded) {
  LongPathFixture f;
  TestProgram t(kSmallTables);
  putIntoStore(kEarlierIndex, t.store);
  ASSERT_TRUE(saveIndexFile(t.program, t.views, f.victim));
  TestProgram target(kSmallTables);
  ASSERT_TRUE(loadIndexFile(target.program, target.views, f.victim));
  EXPECT_EQ(target.store.documentCount(), 3);
  // Status and caption texts are cut at 255 characters.
  EXPECT_EQ(target.mainWindow.caption, ("Quillonet   [" + f.victim + "]").substr(0, 255));
}

}  // namespace
}  // namespace quillonet

namespace quillonet {
namespace {

// The text file says the word model in its version line, the binary file in its header;
// a classic save of Unicode's words writes the binary file, which alone holds them as made.
TEST(IndexFile, TheFileSaysTheWordModelAndHowLongAWordIs) {
  // A word of 30 characters of UTF-8 (60 bytes), and one of 40 ASCII bytes.
  const std::string cyrillic = [] {
    std::string word;
    for (int i = 0; i < 30; ++i) word += "\xD0\xB6";
    return word;
  }();
  const std::string ascii(40, 'q');
  const struct {
    WordModel model;
    std::optional<IndexFileFormat> format;  // none: the save's own
    std::string head;                       // the first line, or the header's model byte
    // Only the text file of the code page model cuts the word, to 30. The Unicode text file and
    // both binary files give back all 40 bytes.
    std::size_t kept;                       // bytes kept of the 40-byte word on the way back
  } rows[] = {
      {WordModel::kUnicode, IndexFileFormat::Text, "21\r\n", 40},
      {WordModel::kCodePage, IndexFileFormat::Text, "10\r\n", 30},
      {WordModel::kUnicode, std::nullopt, std::string(1, '\x01'), 40},
      {WordModel::kCodePage, IndexFileFormat::Binary, std::string(1, '\x00'), 40},
  };
  for (const auto& row : rows) {
    // The first character is traced as a number because a model byte cannot be printed; the four
    // rows show as 50, 49, 1 and 0.
    SCOPED_TRACE(static_cast<int>(row.head[0]));
    TempDir dir;
    const std::string path = dir.file("model.qlx");
    TestProgram saving;
    putIntoStore({"/d", "", false, {{cyrillic, 1}, {ascii, 1}}, {"/d/a.txt"}}, saving.store);
    saving.store.wordModel = row.model;
    saving.store.indexPresent = true;
    // Without a format writeIndexFile chooses for itself, and for Unicode words that must be the
    // binary file.
    ASSERT_TRUE((row.format ? writeIndexFileAs(saving.program, path, *row.format)
                            : writeIndexFile(saving.program, path))
                    .done());
    const std::string written = readFile(path);
    // The file is recognised by its first four bytes, not by the row. A file in the wrong format
    // still fails: a text head has four characters and a model byte one, so the two cannot be
    // equal.
    if (written.substr(0, 4) == "QLXB") {
      EXPECT_EQ(written.substr(12, 1), row.head);
    } else {
      EXPECT_EQ(written.substr(0, 4), row.head);
    }

    // Loaded in either mode, the file keeps its word model.
    TestProgram loading(StoreCapacities::large(), testing::kLarge);
    ASSERT_TRUE(loadIndexFile(loading.program, loading.views, path));
    EXPECT_EQ(loading.store.wordModel, row.model);
    ASSERT_EQ(loading.store.entryCount(), 2);
    // A binary file keeps a document's rows in byte order.
    const std::string first(loading.store.entryWord(1));
    const std::string second(loading.store.entryWord(2));
    // The rows may come back in another order than they were added, so the word is looked for in
    // both places.
    EXPECT_TRUE(first == ascii.substr(0, row.kept) || second == ascii.substr(0, row.kept));
    // Only the Unicode rows promise the whole Cyrillic word of 60 bytes; for the code page model
    // the test makes no claim about it.
    if (row.model == WordModel::kUnicode) {
      EXPECT_TRUE(first == cyrillic || second == cyrillic);
    }
  }
}

}  // namespace
}  // namespace quillonet
