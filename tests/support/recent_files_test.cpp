/*
 * Exercises the recent-files list from the stored values to the menu items, with an in-memory
 * store and a menu that records what it is told. The list is four slots of directory, name and
 * extension, the newest addition in slot 1. A test normally adds files, reads the slots back, then
 * calls refreshRecentMenu, since the recorded menu does not follow the store by itself. The last
 * groups leave out the defaults to see how missing, damaged or refused values are taken.
 */
#include "support/recent_files.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "testing/command_recorders.h"
#include "testing/fake_settings_store.h"

namespace quillonet {
namespace {

using testing::FakeSettingsStore;
using testing::RecordingRecentMenu;

// One slot as it is read back; the defaulted comparison lets a single EXPECT_EQ check a whole list
// of slots.
struct Slot {
  std::string directory, name, extension;
  bool operator==(const Slot&) const = default;
};

// Goes through readSetting and not the map, so a missing value shows as "" and a long one is cut
// as the program would see it. The read also creates the key.
Slot slotOf(FakeSettingsStore& store, int slot) {
  const std::string digit = std::to_string(slot);
  return {readSetting(store, "menu_path_" + digit), readSetting(store, "menu_file_" + digit),
          readSetting(store, "menu_ext_" + digit)};
}

std::vector<Slot> slotsOf(FakeSettingsStore& store) {
  std::vector<Slot> slots;
  for (int slot = 1; slot <= RECENT_SLOTS; ++slot) slots.push_back(slotOf(store, slot));
  return slots;
}

// An unused slot holds the word "noname" three times, not empty strings; the menu hides it because
// of that word.
const Slot kEmpty{"noname", "noname", "noname"};

// Starts each test with the key and its twelve defaults in place, so unused slots compare equal to
// kEmpty. Tests of a new or damaged store use plain TEST with a store of their own. The defaults
// stay in the write log, so a test that looks at the log must clear it or compare sizes.
class RecentFilesTest : public ::testing::Test {
 protected:
  void SetUp() override { ensureSettingsDefaults(store); }
  FakeSettingsStore store;
  RecordingRecentMenu menu;
};

TEST(RecentFilesFirstStart, WritesTwelveDefaultsInOrderAndShowsNoItems) {
  FakeSettingsStore store;
  ensureSettingsDefaults(store);
  const std::vector<std::string> order = {
      "menu_path_1", "menu_file_1", "menu_path_2", "menu_file_2", "menu_path_3", "menu_file_3",
      "menu_path_4", "menu_file_4", "menu_ext_1",  "menu_ext_2",  "menu_ext_3",  "menu_ext_4"};
  // ASSERT stops the test here, because the loop below would index past a shorter log.
  ASSERT_EQ(store.writes.size(), order.size());
  for (std::size_t i = 0; i < order.size(); ++i) {
    EXPECT_EQ(store.writes[i].first, order[i]);
    EXPECT_EQ(store.writes[i].second, "noname");
  }

  RecordingRecentMenu menu;
  // Starts as true so that the false expected below must come from the refresh and not from the
  // recorder's initial value.
  menu.separatorVisible = true;
  refreshRecentMenu(store, menu);
  EXPECT_FALSE(menu.separatorVisible);
  for (int slot = 1; slot <= RECENT_SLOTS; ++slot) {
    SCOPED_TRACE(slot);
    EXPECT_FALSE(menu.items[slot].visible);
    EXPECT_EQ(menu.items[slot].caption, "&" + std::to_string(slot) + " noname/noname.noname");
  }
}

TEST(RecentFilesFirstStart, ExistingKeyGetsNoValuesAdded) {
  FakeSettingsStore store;
  store.write("menu_path_1", "/idx");
  // The write above made the key exist; clearing the log leaves just what ensureSettingsDefaults
  // writes.
  store.writes.clear();
  ensureSettingsDefaults(store);
  EXPECT_TRUE(store.writes.empty());
  // The check is for the key as a whole. One value is enough to keep the other eleven from being
  // filled in.
  EXPECT_EQ(store.value("menu_file_1"), "<missing>");
}

TEST_F(RecentFilesTest, OneFileShowsItsItemAndTheSeparator) {
  addRecentFile(store, "/idx", "work", "qlx");
  EXPECT_EQ(slotsOf(store), (std::vector<Slot>{{"/idx", "work", "qlx"}, kEmpty, kEmpty, kEmpty}));
  refreshRecentMenu(store, menu);
  EXPECT_TRUE(menu.items[1].visible);
  EXPECT_EQ(menu.items[1].caption, "&1 /idx/work.qlx");
  EXPECT_FALSE(menu.items[2].visible);
  EXPECT_TRUE(menu.separatorVisible);
}

TEST_F(RecentFilesTest, SameFileTwiceChangesNothing) {
  addRecentFile(store, "/idx", "work", "qlx");
  // Comparing the number of writes also catches a rewrite of the same values, which the slots
  // alone would not show.
  const std::size_t writesBefore = store.writes.size();
  addRecentFile(store, "/idx", "work", "qlx");
  EXPECT_EQ(store.writes.size(), writesBefore);
  EXPECT_EQ(slotsOf(store), (std::vector<Slot>{{"/idx", "work", "qlx"}, kEmpty, kEmpty, kEmpty}));
}

// The four additions change the directory, the name and the extension in turn, so a comparison
// that ignored case in any one of them would merge two entries.
TEST_F(RecentFilesTest, NamesDifferingInCaseAreTwoFiles) {
  addRecentFile(store, "/idx", "work", "qlx");
  addRecentFile(store, "/IDX", "work", "qlx");
  addRecentFile(store, "/IDX", "WORK", "qlx");
  addRecentFile(store, "/IDX", "WORK", "QLX");
  EXPECT_EQ(slotsOf(store), (std::vector<Slot>{{"/IDX", "WORK", "QLX"},
                                               {"/IDX", "WORK", "qlx"},
                                               {"/IDX", "work", "qlx"},
                                               {"/idx", "work", "qlx"}}));
}

TEST_F(RecentFilesTest, FifthFileTakesSlotOneAndDropsSlotFour) {
  // After d the slots hold d, c, b, a; adding e moves each down by one and a falls out.
  for (const char* name : {"a", "b", "c", "d", "e"}) addRecentFile(store, "/idx", name, "qlx");
  EXPECT_EQ(
      slotsOf(store),
      (std::vector<Slot>{
          {"/idx", "e", "qlx"}, {"/idx", "d", "qlx"}, {"/idx", "c", "qlx"}, {"/idx", "b", "qlx"}}));
}

TEST_F(RecentFilesTest, FileAlreadyInSlotThreeKeepsItsSlot) {
  for (const char* name : {"a", "b", "c"}) addRecentFile(store, "/idx", name, "qlx");
  // Slots 1 to 3 hold c, b, a at this point. Adding a again neither moves it to the front nor
  // makes a second entry.
  addRecentFile(store, "/idx", "a", "qlx");
  EXPECT_EQ(slotsOf(store),
            (std::vector<Slot>{
                {"/idx", "c", "qlx"}, {"/idx", "b", "qlx"}, {"/idx", "a", "qlx"}, kEmpty}));
}

// The menu ignores case when it looks for the placeholder name, so "NoName" counts as unused
// although it takes slot 1. The separator depends on any visible item, here the one in slot 2.
TEST_F(RecentFilesTest, AFileCalledNonameIsRecordedButHidden) {
  addRecentFile(store, "/idx", "work", "qlx");
  addRecentFile(store, "/idx", "NoName", "qlx");
  EXPECT_EQ(slotOf(store, 1), (Slot{"/idx", "NoName", "qlx"}));
  refreshRecentMenu(store, menu);
  EXPECT_FALSE(menu.items[1].visible);
  EXPECT_TRUE(menu.items[2].visible);
  EXPECT_EQ(menu.items[2].caption, "&2 /idx/work.qlx");
  EXPECT_TRUE(menu.separatorVisible);
}

// Copies run from slot 4 down to slot 2, so a slot is read before it is overwritten; going upwards
// would spread slot 1 over the whole list. Three values for three target slots make nine writes.
// Slot 1 is left equal to slot 2, ready for the new file to replace it.
TEST_F(RecentFilesTest, ShiftMovesNineValuesInOrderAndSlotOneKeepsItsValues) {
  addRecentFile(store, "/idx", "a", "qlx");
  store.writes.clear();
  shiftRecentFiles(store);
  std::vector<std::string> written;
  for (const auto& [name, value] : store.writes) written.push_back(name);
  EXPECT_EQ(written, (std::vector<std::string>{"menu_path_4", "menu_path_3", "menu_path_2",
                                               "menu_file_4", "menu_file_3", "menu_file_2",
                                               "menu_ext_4", "menu_ext_3", "menu_ext_2"}));
  EXPECT_EQ(slotOf(store, 1), (Slot{"/idx", "a", "qlx"}));
  EXPECT_EQ(slotOf(store, 2), (Slot{"/idx", "a", "qlx"}));
}

// A path of more than 10 characters becomes ".." and its last 7, which is 9 in total and so
// shorter than the longest uncut path. "/1234567890" has 11 characters and keeps "4567890".
TEST(ShortenMenuPath, KeepsTenCharactersAndShortensLongerOnes) {
  const struct {
    const char* path;
    const char* shown;
  } cases[] = {
      {"", ""},
      {"/idx", "/idx"},
      {"/123456789", "/123456789"},  // 10 characters
      {"/1234567890", "..4567890"},  // 11 characters
      {"/home/user/Indexes", "..Indexes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(shortenMenuPath(c.path).view(), c.shown);
  }
}

TEST_F(RecentFilesTest, CaptionShowsTheShortenedDirectory) {
  addRecentFile(store, "/home/user/Indexes", "work", "qlx");
  addRecentFile(store, "", "top", "qlx");  // the root
  refreshRecentMenu(store, menu);
  // The caption puts "/" between directory and name, so an empty directory reads as the root.
  EXPECT_EQ(menu.items[1].caption, "&1 /top.qlx");
  EXPECT_EQ(menu.items[2].caption, "&2 ..Indexes/work.qlx");
}

TEST_F(RecentFilesTest, TextsAreCutTo250Characters) {
  const std::string longDirectory(300, 'd');
  addRecentFile(store, longDirectory, "work", "qlx");
  EXPECT_EQ(store.value("menu_path_1"), std::string(250, 'd'));
  // A value that grew beyond 250 characters outside the program reads as its first 250.
  store.values["menu_file_2"] = std::string(260, 'f');
  // The value was put straight into the map, past the cut made on writing, so this tests the cut
  // made on reading.
  EXPECT_EQ(readSetting(store, "menu_file_2"), std::string(250, 'f'));
  // The name of a value is cut as well: 251 characters are stored under the first 250.
  writeSetting(store, std::string(251, 'n'), "x");
  EXPECT_EQ(store.value(std::string(250, 'n')), "x");
}

// Slot 1 lacks directory and extension, slot 3 has an empty name and slot 4 has no values at all.
// Just slot 2 is complete, and it alone brings up the separator.
TEST(RecentFilesDamagedStore, EmptyOrDamagedSlotsShowNoItem) {
  FakeSettingsStore store;
  store.write("menu_file_1", "work");  // no directory, no extension
  store.write("menu_path_2", "/home/user");
  store.write("menu_file_2", "notes");
  store.write("menu_ext_2", "qlx");
  store.write("menu_path_3", "/home/user");
  store.write("menu_file_3", "");  // an empty name
  store.write("menu_ext_3", "qlx");
  EXPECT_EQ(readSetting(store, "menu_path_1"), "");
  RecordingRecentMenu menu;
  refreshRecentMenu(store, menu);
  // Only a slot that names a whole file is offered; the others would open "/." or the
  // like.
  EXPECT_FALSE(menu.items[1].visible);
  EXPECT_TRUE(menu.items[2].visible);
  EXPECT_EQ(menu.items[2].caption, "&2 /home/user/notes.qlx");
  EXPECT_FALSE(menu.items[3].visible);
  EXPECT_FALSE(menu.items[4].visible);
  EXPECT_TRUE(menu.separatorVisible);
}

TEST(RecentFilesRefusedStore, ReadsAreEmptyAndWritesAreSkipped) {
  FakeSettingsStore store;
  // Set before the first use, so no key or value ever gets in, and the three calls below must
  // return quietly.
  store.refuse = true;
  ensureSettingsDefaults(store);
  addRecentFile(store, "/idx", "work", "qlx");
  writeSetting(store, "menu_path_1", "/idx");
  EXPECT_TRUE(store.values.empty());
  EXPECT_EQ(readSetting(store, "menu_path_1"), "");
  RecordingRecentMenu menu;
  refreshRecentMenu(store, menu);
  // The program goes on without recent files.
  EXPECT_EQ(menu.itemUpdates, RECENT_SLOTS);
  // Hidden is also the recorder's initial state; the update count above shows that the items were
  // really set.
  for (int slot = 1; slot <= RECENT_SLOTS; ++slot) EXPECT_FALSE(menu.items[slot].visible);
  EXPECT_FALSE(menu.separatorVisible);
}

TEST(RecentFilesReading, CreatesTheKeyLikeEveryOtherUse) {
  FakeSettingsStore store;
  EXPECT_EQ(readSetting(store, "menu_path_1"), "");
  // The read found nothing but still created the key, which is why the defaults are skipped
  // afterwards.
  EXPECT_TRUE(store.exists);
  // A key that exists gets no defaults any more.
  ensureSettingsDefaults(store);
  EXPECT_TRUE(store.writes.empty());
}

}  // namespace
}  // namespace quillonet
