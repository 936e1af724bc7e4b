/*
 * Runs the Index menu commands (open, save, save as, recent file, create) against scripted dialogs
 * and recorded windows, with real index files in a temp directory. A test queues the answers
 * first, calls one command, then checks the order of the dialogs, the index file in use, the
 * caption, the recent slots and the files on disk. The recurring concern is that data is not lost
 * unasked: unsaved data brings a question, a failed load leaves the index file in use alone, and
 * Save writes only the file that belongs to the index in memory. Table tests build a fresh program
 * for a row where its mode or history matters. Recent files are read back through slotOf, which
 * gives a slot as one comparable value.
 */
#include "app/index_file_commands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/daily_rebuild.h"
#include "app/index_file_in_use.h"
#include "index_commands_fixture.h"
#include "testing/index_file_text.h"

namespace quillonet {
namespace {

using IndexFileCommandsTest = testing::IndexCommandsTest;
using testing::readFile;

struct Slot {
  std::string directory, name, extension;
  // Compares all three texts, so a test can check a whole slot with one EXPECT_EQ.
  bool operator==(const Slot&) const = default;
};

// What a slot holds, whole.
Slot slotOf(platform::SettingsStore& store, int slot) {
  // The number is appended to the setting names: slot 2 is menu_path_2, menu_file_2 and
  // menu_ext_2.
  const std::string digit = std::to_string(slot);
  return {readSetting(store, "menu_path_" + digit, 4096),
          readSetting(store, "menu_file_" + digit, 4096),
          readSetting(store, "menu_ext_" + digit, 4096)};
}

bool exists(const std::string& path) { return std::filesystem::exists(path); }

TEST_F(IndexFileCommandsTest, CurrentIndexFileIsDirectorySlashNameDotQlx) {
  store().indexFileDirectory = "/idx";
  store().indexFileName = "work";
  EXPECT_EQ(currentIndexFilePath(test.program), "/idx/work.qlx");
  // Without special treatment of the root this still works, since the slash is added between
  // directory and name: "" + "/" + "work.qlx".
  store().indexFileDirectory = "";  // the root
  EXPECT_EQ(currentIndexFilePath(test.program), "/work.qlx");
}

// ---------------------------------------------------------------------------------------
// The unsaved-data question

TEST_F(IndexFileCommandsTest, NothingIsAskedWhileTheDataIsSaved) {
  // The data in the fixture's store starts as saved, so none of the three commands has a reason to
  // ask. No answer is queued for the open dialog, which then counts as cancelled.
  settings.setSlot(1, root, "work", "qlx");
  writeIndex("work.qlx");
  openIndex(commands);
  openRecentIndex(commands, 1);
  createIndex(commands);
  EXPECT_EQ(questionsShown(), 0);
  EXPECT_TRUE(dialogs.saveShownWith.empty());
}

TEST_F(IndexFileCommandsTest, AnswerSaveAsSavesUnderANewNameThenTheCommandGoesOn) {
  store().dataModified = true;
  // Answers are queued before the command runs: Ok presses the first button of the question, and
  // the two dialogs then return the paths below.
  messageDialog().answers = {DialogResult::Ok};
  dialogs.saveAnswers = {root + "/saved.qlx"};
  dialogs.openAnswers = {writeIndex("other.qlx", "OTHER")};
  openIndex(commands);

  ASSERT_EQ(messageDialog().shown.size(), 1u);
  const Message& question = messageDialog().shown[0];
  EXPECT_EQ(question.caption, "    Message");
  EXPECT_EQ(question.line1, "   The current data is not saved yet.");
  EXPECT_EQ(question.line2, "   Do you want to save it first, or continue?");
  EXPECT_EQ(question.okCaption, "SaveAs");
  EXPECT_EQ(question.secondCaption, "Cont");
  EXPECT_TRUE(question.secondVisible);
  EXPECT_TRUE(question.focusOk);

  // The order matters: the old index has to be written before the opened one replaces it in
  // memory.
  EXPECT_EQ(dialogs.events, (std::vector<std::string>{"save", "open"}));
  EXPECT_EQ(readFile(root + "/saved.qlx").substr(0, 4), "10\r\n");
  EXPECT_EQ(store().indexFileName, "other");
  EXPECT_EQ(store().entryWord(1), "OTHER");
  // Both files were recorded, the saved one first. Opening the other then took slot 1 and moved it
  // to slot 2.
  EXPECT_EQ(slotOf(settings, 1), (Slot{root, "other", "qlx"}));
  EXPECT_EQ(slotOf(settings, 2), (Slot{root, "saved", "qlx"}));
}

TEST_F(IndexFileCommandsTest, AnswerSaveAsThenCancelCallsTheCommandOff) {
  store().dataModified = true;
  messageDialog().answers = {DialogResult::Ok};
  // An empty optional stands for a cancelled dialog. The open dialog has an answer ready, so the
  // events below show that it was never reached.
  dialogs.saveAnswers = {std::nullopt};
  dialogs.openAnswers = {writeIndex("other.qlx", "OTHER")};
  openIndex(commands);
  EXPECT_EQ(dialogs.events, (std::vector<std::string>{"save"}));
  // The cancelled save must not fall back on writing the current name either.
  EXPECT_FALSE(exists(root + "/noname.qlx"));
  EXPECT_EQ(store().entryCount(), 0);
  EXPECT_TRUE(store().dataModified);
}

TEST_F(IndexFileCommandsTest, AnswerContGoesOnWithoutSaving) {
  store().dataModified = true;
  messageDialog().answers = {DialogResult::Second};
  createIndex(commands);
  EXPECT_EQ(questionsShown(), 1);
  EXPECT_EQ(dialogs.events, (std::vector<std::string>{"build"}));
  // The scripted build dialog builds nothing and going on does not save, so the old data is still
  // there and still unsaved.
  EXPECT_TRUE(store().dataModified);
}

// The question offers to save first, to go on without saving, or to call the command
// off; a save that does not happen calls it off too. Its first button saves as Save does
// (asking a name only for an index without a file), in the classic mode as Save as does.
TEST_F(IndexFileCommandsTest, TheCommandGoesOnOnlyWhenTheAnswerLosesNothingUnasked) {
  // One row is one answer to the question. The expected events show how far the command got:
  // "open" is there only if it went on.
  struct Row {
    const char* name;
    bool classic;
    bool docOpen;  // the index is that of doc.qlx; otherwise it never had a file
    DialogResult answer;
    const char* chosen;  // the Save as dialog's answer, nullptr: cancelled
    std::vector<std::string> events;
    bool docRewritten;
  };
  // With doc.qlx open, Ok in the ordinary mode writes it in place and needs no name, so only
  // "open" is logged. In the classic mode the same answer asks for a name and leaves doc.qlx as it
  // was. Without a file, Ok asks for a name in the ordinary mode too, and cancelling that dialog
  // stops the command.
  const Row rows[] = {
      {"cancel", false, true, DialogResult::Cancel, nullptr, {}, false},
      {"don't save", false, true, DialogResult::Second, nullptr, {"open"}, false},
      {"save over its file", false, true, DialogResult::Ok, nullptr, {"open"}, true},
      {"save, no file, name cancelled", false, false, DialogResult::Ok, nullptr, {"save"}, false},
      {"save, no file, name chosen",
       false,
       false,
       DialogResult::Ok,
       "new.qlx",
       {"save", "open"},
       false},
      {"classic SaveAs", true, true, DialogResult::Ok, "new.qlx", {"save", "open"}, false},
      {"classic SaveAs cancelled", true, true, DialogResult::Ok, nullptr, {"save"}, false},
      {"classic cancel", true, true, DialogResult::Cancel, nullptr, {}, false},
  };
  int number = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string dir = temp.mkdir("row" + std::to_string(++number));
    testing::TestProgram t{StoreCapacities{100, 10, 10},
                           row.classic ? testing::kClassic : testing::kLarge};
    testing::ScriptedCommandDialogs asked;
    IndexCommands c{t.program, t.views, settings, menu, asked};
    t.store.indexFileDirectory = dir;
    t.store.indexFileName = "noname";
    const std::string doc = temp.write("row" + std::to_string(number) + "/doc.qlx",
                                       testing::indexFileText("/d/a", "KEPT"));
    if (row.docOpen) {
      asked.openAnswers = {doc};
      openIndex(c);
      ASSERT_TRUE(t.store.indexPresent);
      // Drops the dialog of the preparing openIndex, so that the list holds only what the command
      // under test shows.
      asked.events.clear();
    }
    dailyRebuildToggled(t.program, true);  // unsaved: the daily rebuild switched on
    t.dialog.answers = {row.answer};
    // Where the row names no file nothing is queued, and the Save as dialog then counts as
    // cancelled.
    if (row.chosen != nullptr) asked.saveAnswers = {dir + "/" + row.chosen};
    // The open dialog is cancelled in each row; the test needs to know only whether it was
    // reached, and no load can then clear the unsaved mark.
    asked.openAnswers = {std::nullopt};
    openIndex(c);

    ASSERT_EQ(t.dialog.shown.size(), 1u);
    const Message& question = t.dialog.shown[0];
    EXPECT_EQ(question.okCaption, row.classic ? "SaveAs" : "Save");
    EXPECT_EQ(question.secondCaption, row.classic ? "Cont" : "Don't save");
    EXPECT_EQ(question.cancelCaption, "Cancel");
    EXPECT_EQ(asked.events, row.events);
    // The file was written with FALSE as its daily rebuild line. Since the box was switched on
    // afterwards, a TRUE line can come only from the index having been saved over it.
    EXPECT_EQ(testing::indexFileAsText(doc).find("\r\nTRUE\r\n") != std::string::npos,
              row.docRewritten);
    EXPECT_EQ(exists(dir + "/new.qlx"), row.chosen != nullptr);
    const bool saved = row.docRewritten || row.chosen != nullptr;
    // Going on without saving keeps the mark as well, because the open that followed was
    // cancelled.
    EXPECT_EQ(t.store.dataModified, !saved);
  }
}

TEST_F(IndexFileCommandsTest, RecentItemAnsweredDontSaveAsksOnceOutsideTheClassicMode) {
  // The fixture's own mode asks twice here, as the next test shows; with the large capacities one
  // answer has to be enough.
  test.program.compatibility = testing::kLarge;
  writeIndex("work.qlx");
  settings.setSlot(1, root, "work", "qlx");
  store().dataModified = true;
  messageDialog().answers = {DialogResult::Second};
  openRecentIndex(commands, 1);
  EXPECT_EQ(questionsShown(), 1);
  EXPECT_EQ(store().entryWord(1), "HELLO");
  EXPECT_FALSE(store().dataModified);
}

TEST_F(IndexFileCommandsTest, RecentItemWithUnsavedDataAnsweredContAsksTwice) {
  writeIndex("work.qlx");
  settings.setSlot(1, root, "work", "qlx");
  store().dataModified = true;
  // Two answers are needed, as the question comes up again after the first Cont. Both let the
  // command go on, so the load happens and its data counts as saved.
  messageDialog().answers = {DialogResult::Second, DialogResult::Second};
  openRecentIndex(commands, 1);
  EXPECT_EQ(questionsShown(), 2);
  EXPECT_EQ(messageDialog().shown.size(), 2u);
  EXPECT_EQ(store().entryWord(1), "HELLO");
  EXPECT_FALSE(store().dataModified);
}

// ---------------------------------------------------------------------------------------
// Open

TEST_F(IndexFileCommandsTest, OpenOfNotesTxtLoadsNotesQlxAndRecordsIt) {
  writeIndex("NOTES.qlx");
  // NOTES.TXT does not have to exist. Its last four characters are dropped and .qlx is put on,
  // which gives the file written above.
  dialogs.openAnswers = {root + "/NOTES.TXT"};
  window().results = {"/docs/old.txt"};
  window().memo = {"old line"};
  // The working directory is moved away to show that the dialog starts in the directory of the
  // index file in use and not there.
  platform::changeDirectory("/");
  openIndex(commands);

  EXPECT_EQ(dialogs.openShownWith, (std::vector<std::string>{"noname"}));
  EXPECT_EQ(dialogs.openStartDirectories, (std::vector<std::string>{root}));
  EXPECT_EQ(store().indexFileDirectory, root);
  EXPECT_EQ(store().indexFileName, "NOTES");
  EXPECT_EQ(window().caption, "Quillonet   [" + root + "/NOTES.qlx]");
  EXPECT_EQ(store().entryCount(), 1);
  EXPECT_TRUE(store().indexPresent);
  EXPECT_EQ(slotOf(settings, 1), (Slot{root, "NOTES", "qlx"}));
  EXPECT_TRUE(menu.items[1].visible);
  EXPECT_EQ(menu.items[1].caption, "&1 " + shortenMenuPath(root).str() + "/NOTES.qlx");
  EXPECT_TRUE(menu.separatorVisible);
  // Results found in the old index would not fit the new one, so both lists are emptied.
  EXPECT_TRUE(window().results.empty());
  EXPECT_TRUE(window().memo.empty());
  EXPECT_FALSE(window().busy);
}

TEST_F(IndexFileCommandsTest, CancelledOpenChangesNothingButClearsTheResults) {
  window().results = {"/docs/old.txt"};
  window().memo = {"old line"};
  openIndex(commands);
  EXPECT_EQ(dialogs.events, (std::vector<std::string>{"open"}));
  EXPECT_EQ(store().indexFileName, "noname");
  EXPECT_TRUE(settings.writes.empty());
  EXPECT_TRUE(window().statusHistory.empty());
  // Cancelling comes too late for these two: they are empty although no file was opened. The
  // index, the settings and the status bar are untouched.
  EXPECT_TRUE(window().results.empty());
  EXPECT_TRUE(window().memo.empty());
  EXPECT_FALSE(window().busy);
}

TEST_F(IndexFileCommandsTest, OpenOfAFileAtTheRootHoldsTheRootAsEmptyDirectory) {
  const std::string chosen = "/quillonet-test-no-such-index-file.qlx";
  // The test relies on this name being free at the root of the machine it runs on.
  ASSERT_FALSE(exists(chosen));
  dialogs.openAnswers = {chosen};
  openIndex(commands);
  // Tried as "" + "/" + name; the file is not there, so nothing of it is kept.
  EXPECT_TRUE(loadWasTried(chosen));
  EXPECT_EQ(store().indexFileDirectory, root);
  EXPECT_EQ(store().indexFileName, "noname");
}

TEST_F(IndexFileCommandsTest, WithTheLargeCapacitiesAChosenPathBeyond250CharactersIsHeldWhole) {
  // Saved as, opened and opened again from the recent files through its whole path; the
  // first 250 characters would name another file.
  test.program.compatibility = testing::kLarge;
  const std::string directory = temp.mkdir(std::string(200, 'd') + "/" + std::string(100, 'e'));
  const std::string name(60, 'n');
  const std::string chosen = directory + "/" + name + ".qlx";
  // The directory alone is longer than 250 characters, so a cut at that length would lose the file
  // name and part of the directory.
  ASSERT_GT(chosen.substr(0, chosen.rfind('/')).size(), 250u);
  dialogs.saveAnswers = {chosen};
  saveIndexAs(commands);
  EXPECT_TRUE(messageDialog().shown.empty());
  EXPECT_TRUE(exists(chosen));
  EXPECT_EQ(store().indexFileDirectory, directory);
  EXPECT_EQ(store().indexFileName, name);
  EXPECT_EQ(currentIndexFilePath(test.program), chosen);
  EXPECT_EQ(slotOf(settings, 1), (Slot{directory, name, "qlx"}));

  // Puts the index file in use back, so that the following open has to set the long path itself
  // rather than find it left over from the save.
  store().indexFileDirectory = root;
  store().indexFileName = "noname";
  dialogs.openAnswers = {chosen};
  openIndex(commands);
  EXPECT_TRUE(messageDialog().shown.empty());
  EXPECT_TRUE(store().indexPresent);
  EXPECT_EQ(currentIndexFilePath(test.program), chosen);

  store().indexFileDirectory = root;
  // Lowered so that the check after the recent item proves a new load.
  store().indexPresent = false;
  openRecentIndex(commands, 1);
  EXPECT_TRUE(messageDialog().shown.empty());
  EXPECT_TRUE(store().indexPresent);
  EXPECT_EQ(currentIndexFilePath(test.program), chosen);
}

TEST_F(IndexFileCommandsTest, AChosenPathLongerThan250CharactersIsRefusedWhole) {
  // A directory of 240 characters holding the user's file, whose path is 250 characters:
  // what the first 250 characters of the chosen name would name.
  const std::string name(240 - root.size() - 1, 'd');
  const std::string directory = temp.mkdir(name);
  const std::string victim = temp.write(name + "/victim.tx", "precious user data\n");
  // The directory has 240 characters and "/victim.tx" adds 10, so a path cut at 250 would name the
  // user's file exactly. If the length of the temp path upset the sum, the test would prove
  // nothing, hence the ASSERT.
  ASSERT_EQ(victim.size(), 250u);
  const std::string chosen = victim + ".qlx";
  const struct {
    const char* name;
    bool save;
    const char* caption;
  } rows[] = {
      {"Save as", true, "  Check while file write procedure"},
      {"Open", false, "  Check while file open procedure"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    messageDialog().shown.clear();
    // A caption that no command would set, so any change to it shows up below.
    window().caption = "Quillonet   [before]";
    if (row.save) {
      dialogs.saveAnswers = {chosen};
      saveIndexAs(commands);
    } else {
      dialogs.openAnswers = {chosen};
      openIndex(commands);
    }
    ASSERT_EQ(messageDialog().shown.size(), 1u);
    EXPECT_EQ(messageDialog().shown[0].caption, row.caption);
    EXPECT_EQ(messageDialog().shown[0].line1, "Error 3: path not found");
    EXPECT_EQ(messageDialog().shown[0].line2, chosen);
    // For Save as this is the point of the test: a shortened path would have written an index over
    // this text.
    EXPECT_EQ(readFile(victim), "precious user data\n");
    // The directory must not have gained a file under some other name either.
    EXPECT_EQ(testing::namesIn(directory), std::vector<std::string>{"victim.tx"});
    // The index file in use, the caption and the recent files stay as they were.
    EXPECT_EQ(store().indexFileDirectory, root);
    EXPECT_EQ(store().indexFileName, "noname");
    EXPECT_EQ(window().caption, "Quillonet   [before]");
    EXPECT_TRUE(settings.writes.empty());
    EXPECT_FALSE(window().busy);
  }
}

TEST_F(IndexFileCommandsTest, AFileThatFailsToLoadIsNeverTheOneSaveWrites) {
  struct Case {
    const char* name;
    std::string content;  // empty: no such file
  };
  // The damaged file announces more entries than the one word it contains. The other starts with
  // 11 where the sound files of these tests start with 10.
  const Case cases[] = {{"missing", ""},
                        {"damaged", "10\r\n3\r\n1\r\nWORD\r\n"},
                        {"wrong version", "11\r\n0\r\n0\r\n/x\r\n\r\nFALSE\r\n"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = root + "/" + c.name + ".qlx";
    // An empty content means the file is left out, so the first case opens a path that does not
    // exist.
    if (!c.content.empty()) temp.write(std::string(c.name) + ".qlx", c.content);
    store().indexFileName = "noname";
    keepIndexFile(test.program);  // the index in memory is that of noname.qlx
    messageDialog().shown.clear();
    dialogs.openAnswers = {path};
    openIndex(commands);
    ASSERT_EQ(messageDialog().shown.size(), 1u);
    // The index file in use, the caption and the recent files stay as they were.
    EXPECT_EQ(store().indexFileDirectory, root);
    EXPECT_EQ(store().indexFileName, "noname");
    EXPECT_EQ(window().caption, "");
    EXPECT_FALSE(menu.items[1].visible);
    EXPECT_FALSE(store().indexPresent);

    // Save writes the file the caption names, never the one that failed to load.
    saveIndex(commands);
    // An index without entries: the two counts are 0, then come the indexed directory, an empty
    // rebuild time and FALSE for the daily rebuild.
    EXPECT_EQ(readFile(root + "/noname.qlx"), "10\r\n0\r\n0\r\n/home/user\r\n\r\nFALSE\r\n");
    if (!c.content.empty()) {
      EXPECT_EQ(readFile(path), c.content);
    }
    // Had the failed name been kept, Save would have created this file.
    EXPECT_FALSE(exists(root + "/missing.qlx"));
  }
}

TEST_F(IndexFileCommandsTest, ARecentFileThatFailsToLoadKeepsTheIndexFileInUse) {
  writeIndex("good.qlx");
  dialogs.openAnswers = {root + "/good.qlx"};
  openIndex(commands);
  ASSERT_EQ(store().indexFileName, "good");
  // Breaks off after the first count, so the load fails after the file was found and opened.
  temp.write("bad.qlx", "10\r\n3\r\n");
  openRecentIndexFile(commands, root, "bad", "qlx");
  EXPECT_EQ(store().indexFileName, "good");
  EXPECT_EQ(window().caption, "Quillonet   [" + root + "/good.qlx]");
  // The earlier index stays usable: the failed load must not leave the store marked as having
  // none.
  EXPECT_TRUE(store().indexPresent);
}

TEST_F(IndexFileCommandsTest, OpenWhenTheIndexDirectoryIsGoneWarnsAndStillShowsTheDialog) {
  store().indexFileDirectory = root + "/gone";
  openIndex(commands);
  // The warning comes first but does not end the command, since the user can pick a file
  // elsewhere. Save and Save as stop at the same warning.
  EXPECT_EQ(dialogs.events, (std::vector<std::string>{"cannot-find", "open"}));
  // The warning names the directory it could not find.
  EXPECT_EQ(dialogs.cannotFindDirectories, std::vector<std::string>{root + "/gone"});
}

// ---------------------------------------------------------------------------------------
// Save and Save as

// What Save writes: the index file in use only while it holds the index in memory. An
// index that never had a file, or the new index of another directory, is saved as Save
// as does, under a name proposed from its directory that replaces no file; a build that
// ran out of memory left the index of the file in use, which Save writes in place.
TEST_F(IndexFileCommandsTest, SaveWritesOnlyTheFileOfTheIndexInMemory) {
  // OtherDirectory builds /d/b and DirectoryNamedDoc builds /e/doc, whose name collides with
  // doc.qlx. OutOfMemory tries /d/a again, the directory doc.qlx already indexes.
  enum class Build { None, OtherDirectory, DirectoryNamedDoc, OutOfMemory };
  struct Row {
    const char* name;
    bool docOpen;  // doc.qlx, the index of /d/a, was opened first
    Build build;
    const char* chosen;  // typed into the Save as dialog; nullptr: cancelled
    std::vector<std::string> dialogShownWith;
    const char* written;  // the new file in the directory, nullptr: none
    const char* caption;  // "<dir>" stands for the directory of the index files
    const char* recent1;  // the name in recent slot 1 (in that directory), or "noname"
  };
  // The proposed name is the last part of the built directory: /d/b gives "b". For /e/doc the
  // plain name would replace doc.qlx, so "doc-2" is proposed. In the fourth row, "taken" means
  // that the user accepts the proposal. In the last, no dialog comes up and doc.qlx is written in
  // place.
  const Row rows[] = {
      {"never had a file", false, Build::None, nullptr, {"noname"}, nullptr, "", "noname"},
      {"never had a file, a directory built",
       false,
       Build::OtherDirectory,
       "b.qlx",
       {"b"},
       "b.qlx",
       "Quillonet   [<dir>/b]",
       "b"},
      {"doc.qlx, another directory built",
       true,
       Build::OtherDirectory,
       nullptr,
       {"b"},
       nullptr,
       "Quillonet   [untitled index of /d/b]",
       "doc"},
      {"doc.qlx, another directory built, the name proposed taken",
       true,
       Build::OtherDirectory,
       "b.qlx",
       {"b"},
       "b.qlx",
       "Quillonet   [<dir>/b]",
       "b"},
      {"doc.qlx, another directory of the same name built",
       true,
       Build::DirectoryNamedDoc,
       nullptr,
       {"doc-2"},
       nullptr,
       "Quillonet   [untitled index of /e/doc]",
       "doc"},
      {"doc.qlx, its directory built out of memory",
       true,
       Build::OutOfMemory,
       nullptr,
       {},
       nullptr,
       "Quillonet   [<dir>/doc.qlx]",
       "doc"},
  };
  const std::string docText = testing::indexFileText("/d/a", "KEPT");
  int number = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string dir = temp.mkdir("row" + std::to_string(++number));
    const auto withDir = [&dir](std::string text) {
      if (const std::size_t at = text.find("<dir>"); at != std::string::npos)
        text.replace(at, 5, dir);
      return text;
    };
    testing::TestProgram t{StoreCapacities{100, 10, 10}, testing::kLarge};
    // Each row has its own settings, so slot 1 starts without a file and slot 2 can be checked
    // exactly.
    testing::FakeSettingsStore recent;
    ensureSettingsDefaults(recent);
    testing::ScriptedCommandDialogs asked;
    IndexCommands c{t.program, t.views, recent, menu, asked};
    t.store.indexFileDirectory = dir;
    t.store.indexFileName = "noname";
    if (row.docOpen) {
      temp.write("row" + std::to_string(number) + "/doc.qlx", docText);
      asked.openAnswers = {dir + "/doc.qlx"};
      openIndex(c);
      ASSERT_TRUE(t.store.indexPresent);
    }
    // What the build dialog leaves: the new index of its directory, or none at all.
    if (row.build != Build::None) {
      t.store.setIndexedDirectory(row.build == Build::OtherDirectory      ? "/d/b"
                                  : row.build == Build::DirectoryNamedDoc ? "/e/doc"
                                                                          : "/d/a");
      t.store.dataModified = true;
      // The outcome decides whom the index belongs to. After Finished with another directory it is
      // no longer that of doc.qlx; after OutOfMemory the old index and its file stay together.
      indexBuilt(
          t.program, t.mainWindow,
          row.build == Build::OutOfMemory ? BuildOutcome::OutOfMemory : BuildOutcome::Finished);
    }
    if (row.chosen != nullptr) asked.saveAnswers = {dir + "/" + row.chosen};
    // Taken before the save, so the directory may gain the one file the row names and nothing
    // else.
    std::vector<std::string> expectedNames = testing::namesIn(dir);
    if (row.written != nullptr) expectedNames.emplace_back(row.written);
    saveIndex(c);

    EXPECT_EQ(asked.saveShownWith, row.dialogShownWith);
    EXPECT_EQ(asked.saveStartDirectories, row.dialogShownWith.empty()
                                              ? std::vector<std::string>()
                                              : std::vector<std::string>(1, dir));
    std::vector<std::string> names = testing::namesIn(dir);
    // A directory lists its names in no fixed order, so both lists are sorted before they are
    // compared.
    std::sort(names.begin(), names.end());
    std::sort(expectedNames.begin(), expectedNames.end());
    EXPECT_EQ(names, expectedNames);
    // Holds for the out-of-memory row as well: that save writes the file again, but from the index
    // it already held, so the text comes out the same.
    if (row.docOpen) {
      EXPECT_EQ(testing::indexFileAsText(dir + "/doc.qlx"), docText);
    }
    // Modified still when the dialog was cancelled.
    EXPECT_EQ(t.store.dataModified,
              row.written == nullptr && row.build != Build::None && !row.dialogShownWith.empty());
    // The forms differ by the last command: an opened file is shown with .qlx, one saved under a
    // new name without it, and a new index without a file as untitled.
    EXPECT_EQ(t.mainWindow.caption, withDir(row.caption));
    const bool noRecent = std::string_view(row.recent1) == "noname";
    // A slot without a file reads noname in all three settings, not empty text.
    const Slot expected =
        noRecent ? Slot{"noname", "noname", "noname"} : Slot{dir, row.recent1, "qlx"};
    EXPECT_EQ(slotOf(recent, 1), expected);
    if (row.docOpen && row.written != nullptr) {
      EXPECT_EQ(slotOf(recent, 2), (Slot{dir, "doc", "qlx"}));
    }
  }
}

TEST_F(IndexFileCommandsTest, SaveWhenTheIndexDirectoryIsGoneSavesNothing) {
  // Marks the index in memory as that of the file in use, as after a load, before the directory is
  // changed to one that does not exist.
  keepIndexFile(test.program);
  store().indexFileDirectory = root + "/gone";
  store().dataModified = true;
  saveIndex(commands);
  EXPECT_EQ(dialogs.events, (std::vector<std::string>{"cannot-find"}));
  // The status bar stayed silent, so no write was begun, and the data still counts as unsaved
  // below.
  EXPECT_TRUE(window().statusHistory.empty());
  EXPECT_TRUE(store().dataModified);
  EXPECT_FALSE(window().busy);
}

TEST_F(IndexFileCommandsTest, SaveAsWritesTheFileAndShowsItWithoutExtension) {
  store().dataModified = true;
  // An older file under the chosen name, to show that it is replaced as a whole.
  temp.write("mine.qlx", "an older file");
  dialogs.saveAnswers = {root + "/mine.qlx"};
  platform::changeDirectory("/");
  saveIndexAs(commands);
  EXPECT_EQ(dialogs.saveShownWith, (std::vector<std::string>{"noname"}));
  EXPECT_EQ(dialogs.saveStartDirectories, (std::vector<std::string>{root}));
  EXPECT_EQ(readFile(root + "/mine.qlx"), "10\r\n0\r\n0\r\n/home/user\r\n\r\nFALSE\r\n");
  EXPECT_TRUE(messageDialog().shown.empty());  // replaced without a question
  // Save as leaves the extension out of the caption, whereas opening the same file shows it.
  EXPECT_EQ(window().caption, "Quillonet   [" + root + "/mine]");
  EXPECT_EQ(store().indexFileName, "mine");
  EXPECT_FALSE(store().dataModified);
  EXPECT_EQ(slotOf(settings, 1), (Slot{root, "mine", "qlx"}));
  EXPECT_TRUE(menu.items[1].visible);
  EXPECT_EQ(window().queryFocusCount, 1);
  EXPECT_FALSE(window().busy);
}

TEST_F(IndexFileCommandsTest, SaveAsIntoAMissingDirectoryStillSetsCaptionAndRecentFiles) {
  store().dataModified = true;
  dialogs.saveAnswers = {root + "/gone/mine.qlx"};
  saveIndexAs(commands);
  ASSERT_EQ(messageDialog().shown.size(), 1u);
  EXPECT_EQ(messageDialog().shown[0].caption, "  Check while file write procedure");
  // The write failed, so the data stays unsaved. Unlike a failed open, however, the chosen name is
  // taken over: caption, index file in use and slot 1 all name the file that could not be written.
  EXPECT_TRUE(store().dataModified);
  EXPECT_EQ(window().caption, "Quillonet   [" + root + "/gone/mine]");
  EXPECT_EQ(store().indexFileDirectory, root + "/gone");
  EXPECT_EQ(slotOf(settings, 1), (Slot{root + "/gone", "mine", "qlx"}));
}

TEST_F(IndexFileCommandsTest, SaveAsWhenTheIndexDirectoryIsGoneShowsNoDialog) {
  store().indexFileDirectory = root + "/gone";
  saveIndexAs(commands);
  EXPECT_EQ(dialogs.events, (std::vector<std::string>{"cannot-find"}));
  EXPECT_EQ(window().caption, "");
  // The query field gets the focus back although the command ended before its dialog.
  EXPECT_EQ(window().queryFocusCount, 1);
  EXPECT_FALSE(window().busy);
}

TEST_F(IndexFileCommandsTest, ChosenNameLosesItsLastFourCharactersOrAShortExtension) {
  // Names of four or more characters lose exactly four, whatever they are: "NOTES.TXT" gives
  // "NOTES" and "abcd" gives "", which is saved as ".qlx". Shorter names lose only a real
  // extension, so "a.b" gives "a" and "ab" stays whole.
  const struct {
    const char* chosen;
    const char* name;
  } cases[] = {
      {"NOTES.TXT", "NOTES"},  // any four characters go
      {"work.qlx", "work"},    // the usual case
      {"x.qlx", "x"},          // shortest name with the usual extension
      {"abcd", ""},            // four characters: all of them go
      {"a.b", "a"},            // too short for four: the name without its extension
      {"ab", "ab"},            // too short, no extension: the whole name
      {"a", "a"},              // the same
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.chosen);
    dialogs.saveAnswers = {root + "/" + c.chosen};
    saveIndexAs(commands);
    EXPECT_EQ(store().indexFileDirectory, root);
    EXPECT_EQ(store().indexFileName, c.name);
    EXPECT_TRUE(exists(root + "/" + c.name + ".qlx"));
  }
}

// ---------------------------------------------------------------------------------------
// The recent-file items

TEST_F(IndexFileCommandsTest, RecentItemLoadsItsFileWithItsStoredExtension) {
  // The extension is not .qlx on purpose: a recent item uses the one stored in its slot, while
  // Open puts .qlx in its place.
  temp.write("sub/work.bak", testing::indexFileText(root, "HELLO"));
  settings.setSlot(1, root + "/other", "x", "qlx");
  settings.setSlot(2, root + "/sub", "work", "bak");
  window().results = {"/docs/old.txt"};
  openRecentIndex(commands, 2);
  EXPECT_EQ(store().indexFileDirectory, root + "/sub");
  EXPECT_EQ(store().indexFileName, "work");
  // Opening a recent item also makes its directory the working directory.
  EXPECT_EQ(platform::currentDirectory(), root + "/sub");
  EXPECT_EQ(window().caption, "Quillonet   [" + root + "/sub/work.bak]");
  EXPECT_TRUE(store().indexPresent);
  // The list stays as it is, and so do the results.
  EXPECT_TRUE(settings.writes.empty());
  EXPECT_EQ(window().results, (std::vector<std::string>{"/docs/old.txt"}));
}

TEST_F(IndexFileCommandsTest, RecentItemWhoseDirectoryIsGoneLoadsNothing) {
  settings.setSlot(1, root + "/gone", "work", "qlx");
  store().dataModified = true;
  messageDialog().answers = {DialogResult::Second};
  openRecentIndex(commands, 1);
  // The question is asked before the directory is looked at. With the directory gone the command
  // ends there, so the second question of a successful recent load does not come.
  EXPECT_EQ(questionsShown(), 1);
  EXPECT_EQ(dialogs.events, (std::vector<std::string>{"cannot-find"}));
  EXPECT_TRUE(window().statusHistory.empty());
  EXPECT_EQ(store().indexFileDirectory, root);
  EXPECT_EQ(store().indexFileName, "noname");
}

TEST_F(IndexFileCommandsTest, RecentSlotHoldingNoFileOpensNothing) {
  // Differs from noname in case only and still counts as an unused slot. The file is really
  // written below, so it is the name and not a missing file that stops the load.
  settings.setSlot(1, root, "NoName", "qlx");
  writeIndex("NoName.qlx");
  store().indexFileDirectory = "/idx";
  openRecentIndex(commands, 1);
  EXPECT_TRUE(window().statusHistory.empty());
  EXPECT_EQ(store().indexFileDirectory, "/idx");
}

TEST_F(IndexFileCommandsTest, RecentSlotIsReadAfterASaveAsFromTheQuestion) {
  writeIndex("work.qlx");
  settings.setSlot(1, root, "work", "qlx");
  store().dataModified = true;
  // One answer is enough: after the save nothing is unsaved any more, so the load that follows has
  // no reason to ask again.
  messageDialog().answers = {DialogResult::Ok};
  dialogs.saveAnswers = {root + "/saved.qlx"};
  // The Save as puts saved.qlx into slot 1 and moves work.qlx to slot 2, so slot 1 now
  // opens the file just saved.
  openRecentIndex(commands, 1);
  EXPECT_EQ(store().indexFileName, "saved");
  EXPECT_EQ(window().caption, "Quillonet   [" + root + "/saved.qlx]");
  EXPECT_EQ(slotOf(settings, 2), (Slot{root, "work", "qlx"}));
}

// ---------------------------------------------------------------------------------------
// Create new Index

TEST_F(IndexFileCommandsTest, CreateNewIndexShowsTheBuildDialogAndClearsTheWindow) {
  window().results = {"/docs/old.txt"};
  window().memo = {"old line"};
  window().status = "  Ready";
  std::string statusDuringBuild;
  // The status is read while the dialog is up, because only then does it show that the old text
  // was cleared before the dialog and not after it.
  dialogs.whileBuildDialogShown = [&] { statusDuringBuild = window().status; };
  createIndex(commands);
  EXPECT_EQ(dialogs.buildDialogCount, 1);
  EXPECT_EQ(statusDuringBuild, "  ");
  EXPECT_TRUE(window().results.empty());
  EXPECT_TRUE(window().memo.empty());
  EXPECT_EQ(window().queryFocusCount, 1);
  // Showing the dialog alone does not change the index file in use or the recent files.
  EXPECT_EQ(store().indexFileDirectory, root);
  EXPECT_EQ(store().indexFileName, "noname");
  EXPECT_TRUE(settings.writes.empty());
}

}  // namespace
}  // namespace quillonet
