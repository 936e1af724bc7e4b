/*
 * Hands parameter lists to loadFromCommandLine and checks what it leaves behind: the working
 * directory, the status texts, the index file in use, the first recent slot and the error message.
 * The first test runs a table of lists, each row on a program and settings of its own. The others
 * use the program of the fixture, whose index file in use starts as noname in the test's
 * directory. They cover names without a directory, files at the root, missing directories, lists
 * without a name, and paths beyond 250 characters.
 */
#include "app/command_line_load.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "index_commands_fixture.h"

namespace quillonet {
namespace {

using CommandLineLoadTest = testing::IndexCommandsTest;

// "{T}" in a parameter or an expectation stands for the test's directory.
std::string expand(std::string text, const std::string& root) {
  // The search starts again from the front after each replacement, so root must not contain the
  // placeholder itself, or the loop would not end.
  for (std::size_t at = text.find("{T}"); at != std::string::npos; at = text.find("{T}"))
    text.replace(at, 3, root);
  return text;
}

// When loads is false, directory and fileName give only the working directory and the path that
// was tried; the index file in use then keeps its earlier values.
struct LoadCase {
  const char* name;
  std::vector<std::string> parameters;
  const char* directory;  // indexFileDirectory afterwards; also the working directory
  const char* fileName;   // indexFileName afterwards
  bool loads;             // the file is there and is taken over
};

TEST_F(CommandLineLoadTest, NamedFileIsLoadedMadeCurrentAndRecorded) {
  // Parameters that are not switches are joined with one blank, and switches between them drop
  // out: "{T}/My", "/H", "Indexes/work.qlx" gives "{T}/My Indexes/work.qlx". A missing or
  // different extension ends up as .qlx.
  const LoadCase cases[] = {
      {"one path", {"{T}/idx/work.qlx"}, "{T}/idx", "work", true},
      {"path with a blank, unquoted",
       {"{T}/My", "Indexes/work.qlx"},
       "{T}/My Indexes",
       "work",
       true},
      {"other extension replaced", {"{T}/idx/work.txt"}, "{T}/idx", "work", true},
      {"no extension", {"{T}/idx/work"}, "{T}/idx", "work", true},
      {"switch before", {"-H", "{T}/idx/work.qlx"}, "{T}/idx", "work", true},
      {"switches after", {"{T}/idx/work.qlx", "-h", "-hints", "/h"}, "{T}/idx", "work", true},
      {"switch between parts",
       {"{T}/My", "/H", "Indexes/work.qlx"},
       "{T}/My Indexes",
       "work",
       true},
      {"missing file", {"{T}/idx/none.qlx"}, "{T}/idx", "none", false},
  };
  for (const LoadCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row needs its own program, because the checks below count status texts from the first
    // one and expect the recent slot to be unused. "/start" and "noname" are the values a failed
    // load must leave in place.
    testing::TestProgram fresh{StoreCapacities{100, 10, 10}};
    fresh.store.indexFileDirectory = "/start";
    fresh.store.indexFileName = "noname";
    fresh.store.setIndexedDirectory("/home/user");
    testing::FakeSettingsStore freshSettings;
    ensureSettingsDefaults(freshSettings);
    testing::RecordingRecentMenu freshMenu;
    IndexCommands freshCommands{fresh.program, fresh.views, freshSettings, freshMenu, dialogs};
    temp.write("idx/work.qlx", testing::indexFileText("/docs/idx", "HELLO"));
    temp.write("My Indexes/work.qlx", testing::indexFileText("/docs/my", "HELLO"));
    // Starting from the root makes the later check of the working directory show a real change.
    platform::changeDirectory("/");

    std::vector<std::string> parameters;
    for (const std::string& p : c.parameters) parameters.push_back(expand(p, root));
    loadFromCommandLine(freshCommands, parameters);

    const std::string directory = expand(c.directory, root);
    const std::string loaded = directory + "/" + c.fileName + ".qlx";
    EXPECT_EQ(platform::currentDirectory(), directory);
    // The window says what it waits for before the load's own texts come.
    ASSERT_GE(fresh.mainWindow.statusHistory.size(), 2u);
    EXPECT_EQ(fresh.mainWindow.statusHistory[0], "Loading\xE2\x80\xA6");
    EXPECT_EQ(fresh.mainWindow.statusHistory[1], "  Loading " + loaded + "  . . .");
    // The index files written above hold one word each, hence one entry after a load.
    EXPECT_EQ(fresh.store.entryCount(), c.loads ? 1 : 0);
    EXPECT_EQ(fresh.dialog.shown.size(), c.loads ? 0u : 1u);
    EXPECT_EQ(fresh.store.indexPresent, c.loads);
    if (c.loads) {
      // Made the index file in use, recorded and announced.
      EXPECT_EQ(fresh.store.indexFileDirectory, directory);
      EXPECT_EQ(fresh.store.indexFileName, c.fileName);
      EXPECT_EQ(readSetting(freshSettings, "menu_path_1"), directory);
      EXPECT_EQ(readSetting(freshSettings, "menu_file_1"), c.fileName);
      EXPECT_EQ(readSetting(freshSettings, "menu_ext_1"), "qlx");
      EXPECT_TRUE(freshMenu.items[1].visible);
      EXPECT_EQ(fresh.mainWindow.status,
                "  Automatic loaded index for: " + fresh.store.indexedDirectory());
    } else {
      // A file that failed to load is neither the index file in use nor a recent file.
      EXPECT_EQ(fresh.store.indexFileDirectory, "/start");
      EXPECT_EQ(fresh.store.indexFileName, "noname");
      // The defaults put noname in a slot that holds no file, so this shows that nothing was
      // recorded.
      EXPECT_EQ(readSetting(freshSettings, "menu_file_1"), "noname");
      EXPECT_FALSE(freshMenu.items[1].visible);
    }
  }
}

TEST_F(CommandLineLoadTest, NameWithoutDirectoryIsLookedForInTheCurrentDirectory) {
  writeIndex("work.qlx");
  platform::changeDirectory(root);
  store().indexFileDirectory = "/start";
  // The name has neither directory nor extension. It is looked for in the working directory and
  // not in "/start", the directory of the index file in use.
  loadFromCommandLine(commands, {"work"});
  EXPECT_EQ(store().indexFileDirectory, root);
  EXPECT_EQ(store().indexFileName, "work");
  EXPECT_EQ(window().caption, "Quillonet   [" + root + "/work.qlx]");
  EXPECT_EQ(window().status, "  Automatic loaded index for: " + root);
}

TEST_F(CommandLineLoadTest, PathDirectlyUnderTheRootHasTheEmptyDirectory) {
  const std::string name = "quillonet-test-no-such-index-file";
  loadFromCommandLine(commands, {"/" + name + ".qlx"});
  // The root is held as the empty string, so that directory + "/" + name gives "/name.qlx" and not
  // a path with two slashes.
  EXPECT_EQ(platform::currentDirectory(), "");
  EXPECT_TRUE(loadWasTried("/" + name + ".qlx"));
  EXPECT_FALSE(store().indexPresent);
}

TEST_F(CommandLineLoadTest, DirectoryThatCannotBeMadeCurrentFailsOnlyTheLoad) {
  platform::changeDirectory(root);
  loadFromCommandLine(commands, {root + "/gone/work.qlx"});
  // The working directory stays at its old value and the load itself reports the failure. The
  // separate warning about a missing directory, counted below, does not come up.
  EXPECT_EQ(platform::currentDirectory(), root);
  ASSERT_EQ(messageDialog().shown.size(), 1u);
  EXPECT_EQ(messageDialog().shown[0].caption, "  Check while file open procedure");
  EXPECT_NE(messageDialog().shown[0].line2.find("/gone/work.qlx"), std::string::npos);
  EXPECT_EQ(dialogs.cannotFindDirectoryCount, 0);
  EXPECT_FALSE(store().indexPresent);
}

TEST_F(CommandLineLoadTest, NothingHappensWithoutAName) {
  // Words of one letter, like x and y, count as no name, just as switches do.
  const std::vector<std::vector<std::string>> cases = {{},     {"x"},        {"-H"},
                                                       {"/H"}, {"-H", "-x"}, {"/h", "y"}};
  for (const auto& parameters : cases) {
    SCOPED_TRACE(parameters.empty() ? "none" : parameters.front());
    loadFromCommandLine(commands, parameters);
    EXPECT_EQ(store().indexFileDirectory, root);
    EXPECT_EQ(store().indexFileName, "noname");
    EXPECT_TRUE(window().statusHistory.empty());
    // The fixture clears the record of writes after setting the defaults, so an entry here could
    // come only from the call under test.
    EXPECT_TRUE(settings.writes.empty());
    EXPECT_EQ(menu.itemUpdates, 0);
    EXPECT_FALSE(store().indexPresent);
  }
}

TEST_F(CommandLineLoadTest, ANameLongerThan250CharactersIsRefusedWhole) {
  // Cut to 250 characters, the name would be that of a sound index file lying there.
  const std::string name(240 - root.size() - 1, 'd');
  const std::string cutName =
      temp.write(name + "/victim.tx", testing::indexFileText(root, "HELLO"));
  // The directory is 240 characters long, as root, a slash and the filler add up to that, and
  // "/victim.tx" adds 10. With ".qlx" the path handed over has 254, and its first 250 name this
  // file.
  ASSERT_EQ(cutName.size(), 250u);
  loadFromCommandLine(commands, {cutName + ".qlx"});
  ASSERT_EQ(messageDialog().shown.size(), 1u);
  EXPECT_EQ(messageDialog().shown[0].line1, "Error 3: path not found");
  EXPECT_EQ(messageDialog().shown[0].line2, cutName + ".qlx");
  EXPECT_EQ(store().entryCount(), 0);
  EXPECT_EQ(store().indexFileName, "noname");
  // The refusal comes before anything is recorded: no entry, no new index file in use, no recent
  // file.
  EXPECT_TRUE(settings.writes.empty());
}

TEST_F(CommandLineLoadTest, WithTheLargeCapacitiesANameBeyond250CharactersIsLoadedWhole) {
  test.program.compatibility = testing::kLarge;
  // The two parts and their slash make 301 characters, so the directory alone goes beyond 250.
  const std::string directory = temp.mkdir(std::string(200, 'd') + "/" + std::string(100, 'e'));
  // temp.write takes a path relative to the temp directory, so that prefix and its slash are cut
  // off again.
  const std::string index = temp.write(directory.substr(temp.path().size() + 1) + "/work.qlx",
                                       testing::indexFileText(root, "HELLO"));
  loadFromCommandLine(commands, {index});
  EXPECT_TRUE(messageDialog().shown.empty());
  EXPECT_EQ(store().entryCount(), 1);
  EXPECT_EQ(store().indexFileDirectory, directory);
  EXPECT_EQ(store().indexFileName, "work");
  EXPECT_EQ(readSetting(settings, "menu_path_1", 4096), directory);
}

}  // namespace
}  // namespace quillonet
