/*
 * Runs the daily rebuild by calling dailyRebuildTick by hand, with a fake clock and fake build,
 * save, report and timer services. A test sets the time and the check box through
 * rebuildTimeChanged and dailyRebuildToggled, moves the clock text and ticks. The fake ends its
 * build, save and pause inside the call, so one tick runs the whole chain: timer off, build, save,
 * report, pause, timer on. Each service adds to one list of events, which is how the order is
 * checked. Whether a save happens depends on keepIndexFile, which ties the index in memory to its
 * file.
 */
#include "app/daily_rebuild.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/index_file_in_use.h"
#include "app/index_load_and_save.h"
#include "persistence/index_file.h"
#include "query/query.h"
#include "testing/recorders.h"
#include "testing/temp_dir.h"

namespace quillonet {
namespace {

// A clock and a set of windows that a test drives by hand: the clock moves only when
// the test (or the 60-second pause) moves it.
class FakeRebuildServices : public RebuildServices {
 public:
  std::string timeText() override { return clock; }
  bool workRunning() override { return working; }
  // The build ends at once.
  void runBuild(std::function<void(bool built)> then) override {
    ++builds;
    // The unattended mark is read here, in the middle of the build, because it is lowered again by
    // the time the tick returns.
    events.push_back(unattendedDuringBuild() ? "build unattended" : "build");
    then(buildSucceeds);
  }
  void showBuildReport() override { events.push_back("report"); }
  // The save ends at once, unless the test holds its end back.
  void saveIndexFile(std::string_view path, std::function<void()> then) override {
    savedPaths.emplace_back(path);
    events.push_back("save");
    if (holdSaves) {
      // Keeping the continuation lets a test look at the state between the start and the end of a
      // save, and then run saveEnd itself.
      saveEnd = std::move(then);
    } else {
      then();
    }
  }
  // The pause passes at once.
  void enableTimerAfter(std::int64_t ms) override {
    events.push_back("pause " + std::to_string(ms));
    // Runs before the timer comes back on, so a test can move the clock on during the pause as
    // real time would.
    if (duringPause) duringPause();
    // Goes through setTimerEnabled so that "timer on" is logged after the pause.
    setTimerEnabled(true);
  }
  void setTimerEnabled(bool enabled) override {
    timerEnabled = enabled;
    events.push_back(enabled ? "timer on" : "timer off");
  }
  bool messageDialogShowing() override { return dialogShowing; }

  std::function<bool()> unattendedDuringBuild = [] { return false; };
  bool buildSucceeds = true;
  std::string clock = "00:00:00";
  bool dialogShowing = false;
  bool working = false;
  bool timerEnabled = true;
  int builds = 0;
  std::vector<std::string> savedPaths;
  std::vector<std::string> events;
  std::function<void()> duringPause;
  bool holdSaves = false;
  std::function<void()> saveEnd;
};

TEST(DailyRebuild, FieldTextIsNormalised) {
  struct Row {
    const char* field;
    const char* expected;
  };
  // One separator of several kinds becomes a colon, a single hour digit gets a leading zero, and
  // what follows the minute is cut: "7.30" gives "07:30" and "21:30:00" gives "21:30". Text
  // without a separator, such as "730" or "7", stays as typed, and the range is not checked:
  // "24:00" passes.
  const Row rows[] = {
      {"7:30", "07:30"}, {"7.30", "07:30"},  {"21.30", "21:30"}, {"21:30:00", "21:30"},
      {"730", "730"},    {"07-45", "07:45"}, {"7;05", "07:05"},  {"", ""},
      {"0:00", "00:00"}, {"12,15", "12:15"}, {"7", "7"},         {"24:00", "24:00"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.field);
    EXPECT_EQ(normaliseActivateTime(row.field).view(), row.expected);
  }
}

TEST(DailyRebuild, ClockTextTakesTheMinute) {
  EXPECT_EQ(clockMinuteText("9:05:07").view(), "09:05");
  EXPECT_EQ(clockMinuteText("21:05:07").view(), "21:05");
  // The PM is lost with the seconds, so morning and evening give the same text. Dots, unlike in
  // the field, are not turned into colons.
  EXPECT_EQ(clockMinuteText("9:05:07 PM").view(), "09:05");
  EXPECT_EQ(clockMinuteText("09.05.07").view(), "09.05");
}

TEST(DailyRebuild, EditingTheFieldOrTheBoxMarksDataModified) {
  testing::TestProgram t;
  rebuildTimeChanged(t.program, "7.30");
  EXPECT_TRUE(t.store.dataModified);
  EXPECT_EQ(t.store.autoBuildTime.view(), "07:30");
  // Lowered again so that the check box has to raise the mark by itself.
  t.store.dataModified = false;
  dailyRebuildToggled(t.program, true);
  EXPECT_TRUE(t.store.dataModified);
  EXPECT_TRUE(t.store.autoBuildEnabled);
}

TEST(DailyRebuild, SetMinuteRebuildsAndSavesOnceWithTheTimerOff) {
  testing::TestProgram t;
  t.store.indexFileDirectory = "/home/user/idx";
  t.store.indexFileName = "work";
  keepIndexFile(t.program);  // work.qlx holds the index of the directory rebuilt
  rebuildTimeChanged(t.program, "7:30");
  dailyRebuildToggled(t.program, true);
  FakeRebuildServices services;

  // Reads as 07:29, one minute short of the set 07:30, so this tick must do nothing.
  services.clock = "7:29:55";
  dailyRebuildTick(t.program, services);
  EXPECT_EQ(services.builds, 0);

  services.clock = "7:30:05";
  // Moves the clock out of the set minute while the timer is off. The tick after the pause then
  // finds 07:31.
  services.duringPause = [&] { services.clock = "7:31:05"; };
  services.unattendedDuringBuild = [&] { return t.program.buildReport.unattended; };
  dailyRebuildTick(t.program, services);
  // Nobody may be at the screen: the index is saved before the report waits for an answer.
  EXPECT_EQ(services.events, (std::vector<std::string>{"timer off", "build unattended", "save",
                                                       "report", "pause 60000", "timer on"}));
  EXPECT_FALSE(t.program.buildReport.unattended);
  EXPECT_EQ(services.savedPaths, std::vector<std::string>{"/home/user/idx/work.qlx"});
  EXPECT_TRUE(t.store.indexPresent);

  // The pause has carried the clock past the set minute: no second rebuild today.
  dailyRebuildTick(t.program, services);
  EXPECT_EQ(services.builds, 1);
}

TEST(DailyRebuild, TheReportAndTheTimerWaitForTheSavesEnd) {
  testing::TestProgram t;
  t.store.indexFileDirectory = "/home/user/idx";
  t.store.indexFileName = "work";
  keepIndexFile(t.program);
  rebuildTimeChanged(t.program, "7:30");
  dailyRebuildToggled(t.program, true);
  FakeRebuildServices services;
  services.holdSaves = true;
  services.clock = "7:30:05";
  dailyRebuildTick(t.program, services);
  // The tick returns while the save runs on the work's thread.
  EXPECT_EQ(services.events, (std::vector<std::string>{"timer off", "build", "save"}));
  // The timer stays off until the save has ended, so it brings no further tick in between.
  EXPECT_FALSE(services.timerEnabled);
  // Calling an empty std::function throws, so the test stops here if no save was started.
  ASSERT_TRUE(services.saveEnd);
  services.saveEnd();
  EXPECT_EQ(services.events, (std::vector<std::string>{"timer off", "build", "save", "report",
                                                       "pause 60000", "timer on"}));
  EXPECT_TRUE(t.store.indexPresent);
}

TEST(DailyRebuild, TheIndexOfAnotherDirectoryIsSavedOverNoFile) {
  struct Row {
    const char* name;
    bool fileOfDocs;  // work.qlx holds the index of /d/docs
    const char* rebuilt;
  };
  // In the first row work.qlx holds the index of /d/docs, but /d/other is rebuilt. In the second
  // the directory is the same, yet no file was ever tied to the index. Saving in either case would
  // write over a file that is not this index's own.
  const Row rows[] = {
      {"another directory chosen since", true, "/d/other"},
      {"an index that never had a file", false, "/d/docs"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    testing::TestProgram t;
    t.store.indexFileDirectory = "/home/user/idx";
    t.store.indexFileName = "work";
    t.store.setIndexedDirectory("/d/docs");
    if (row.fileOfDocs) keepIndexFile(t.program);
    t.store.setIndexedDirectory(row.rebuilt);
    rebuildTimeChanged(t.program, "7:30");
    dailyRebuildToggled(t.program, true);
    // The information text has to announce beforehand what the tick will do, here that no save
    // follows.
    EXPECT_EQ(timerInformationText(t.program).view(),
              "Information:\n   The automatically to be indexed directory will be: \n      " +
                  std::string(row.rebuilt) +
                  "\n   and the index will not be saved: it has no index file yet.");
    FakeRebuildServices services;
    services.clock = "7:30:05";
    dailyRebuildTick(t.program, services);
    EXPECT_EQ(services.builds, 1);
    EXPECT_TRUE(services.savedPaths.empty());
    // The new index exists only in memory, so it must still count as unsaved.
    EXPECT_TRUE(t.store.dataModified);
  }
}

TEST(DailyRebuild, BuildThatCannotReadAListFileSavesNothing) {
  testing::TestProgram t;
  rebuildTimeChanged(t.program, "07:30");
  dailyRebuildToggled(t.program, true);
  FakeRebuildServices services;
  services.clock = "07:30:00";
  services.buildSucceeds = false;
  dailyRebuildTick(t.program, services);
  EXPECT_TRUE(services.savedPaths.empty());
  EXPECT_FALSE(t.store.indexPresent);
  // A failed build skips the save but must still switch the timer back on, or no later day would
  // rebuild.
  EXPECT_EQ(services.events.back(), "timer on");
}

TEST(DailyRebuild, UneditedFieldNeverMatchesUntilEdited) {
  testing::TestProgram t;  // the field shows "0:00" but the set time is still empty
  dailyRebuildToggled(t.program, true);
  FakeRebuildServices services;
  // This clock reads as 00:00, which is what the field seems to show. The set time is empty until
  // the field is edited, so only the tick after rebuildTimeChanged matches.
  services.clock = "0:00:10";
  dailyRebuildTick(t.program, services);
  EXPECT_EQ(services.builds, 0);

  rebuildTimeChanged(t.program, "0:00");
  dailyRebuildTick(t.program, services);
  EXPECT_EQ(services.builds, 1);
}

TEST(DailyRebuild, UncheckedBoxNeverRebuilds) {
  testing::TestProgram t;
  rebuildTimeChanged(t.program, "07:30");
  FakeRebuildServices services;
  services.clock = "07:30:00";
  dailyRebuildTick(t.program, services);
  EXPECT_EQ(services.builds, 0);
  // With the box unchecked the tick does not even touch the timer.
  EXPECT_TRUE(services.events.empty());
}

TEST(DailyRebuild, TwelveHourClockMatchesTwiceADay) {
  testing::TestProgram t;
  rebuildTimeChanged(t.program, "09:05");
  dailyRebuildToggled(t.program, true);
  FakeRebuildServices services;
  // Both 9:05 texts read as 09:05 once the AM or PM is cut off, while 3:00:00 PM reads as 03:00.
  // Three ticks therefore give two builds.
  for (const char* clock : {"9:05:07 AM", "3:00:00 PM", "9:05:30 PM"}) {
    services.clock = clock;
    dailyRebuildTick(t.program, services);
  }
  EXPECT_EQ(services.builds, 2);
}

TEST(DailyRebuild, ClockWithDotsNeverMatches) {
  testing::TestProgram t;
  rebuildTimeChanged(t.program, "9.05");  // the field turns '.' into ':'
  dailyRebuildToggled(t.program, true);
  FakeRebuildServices services;
  // The set time has become "09:05" but the clock gives "09.05", so the texts never compare equal.
  services.clock = "09.05.00";
  dailyRebuildTick(t.program, services);
  EXPECT_EQ(services.builds, 0);
}

TEST(DailyRebuild, TickDuringABuildOrAMessageStartsNothing) {
  testing::TestProgram t;
  rebuildTimeChanged(t.program, "07:30");
  dailyRebuildToggled(t.program, true);
  FakeRebuildServices services;
  services.clock = "07:30:00";

  // Running work and an open message are separate guards; each is raised alone here.
  services.working = true;  // e.g. a build waiting in its open-failure dialog
  dailyRebuildTick(t.program, services);
  EXPECT_EQ(services.builds, 0);
  services.working = false;

  services.dialogShowing = true;
  dailyRebuildTick(t.program, services);
  EXPECT_EQ(services.builds, 0);
  // A tick that is held off must leave the timer running, since a later tick has to do the
  // rebuild.
  EXPECT_TRUE(services.events.empty());

  // A later tick of the same minute, once the dialog is gone, still rebuilds.
  services.dialogShowing = false;
  services.clock = "07:30:10";
  dailyRebuildTick(t.program, services);
  EXPECT_EQ(services.builds, 1);
}

TEST(DailyRebuildDue, AMinuteThatComesWhileWorkRunsOnTheStoreRebuildsOnceItIsFree) {
  testing::TestProgram t;
  rebuildTimeChanged(t.program, "07:30");
  dailyRebuildToggled(t.program, true);
  FakeRebuildServices services;
  services.clock = "07:30:00";
  services.working = true;  // a load, a save or a build of a large index
  dailyRebuildTick(t.program, services);
  EXPECT_EQ(services.builds, 0);
  EXPECT_TRUE(services.events.empty());
  // The set minute is over, but its rebuild stays due. At 07:32 the work has ended and the tick
  // builds, although the clock no longer matches.
  services.clock = "07:31:00";
  dailyRebuildTick(t.program, services);
  services.working = false;
  services.clock = "07:32:00";
  dailyRebuildTick(t.program, services);
  EXPECT_EQ(services.builds, 1);
  // The minutes seen during the work count once.
  dailyRebuildTick(t.program, services);
  EXPECT_EQ(services.builds, 1);
}

TEST(DailyRebuild, InformationTextKeepsCaseAndIsCutAt255) {
  testing::TestProgram t;
  t.store.setIndexedDirectory("/home/User/Docs");
  t.store.indexFileDirectory = "/home/User/idx";
  t.store.indexFileName = "Work";
  keepIndexFile(t.program);
  EXPECT_EQ(timerInformationText(t.program).view(),
            "Information:\n   The automatically to be indexed directory will be: \n"
            "      /home/User/Docs\n   and the index will be automatically saved as: \n"
            "      /home/User/idx/Work.qlx.");

  // The wording before the directory takes 74 characters, so 200 letters would reach 274. The cut
  // at 255 falls within the directory's name, after 181 of them, and the part about the file is
  // lost.
  t.store.setIndexedDirectory(std::string(200, 'd'));
  keepIndexFile(t.program);
  const Text255 cut = timerInformationText(t.program);
  EXPECT_EQ(cut.size(), 255u);
  EXPECT_EQ(cut.view().substr(0, 12), "Information:");
}

}  // namespace
}  // namespace quillonet

namespace quillonet {
namespace {

TEST(DailyRebuildDue, AMinuteThatComesWhileAMessageIsUpRebuildsOnceItIsAnswered) {
  testing::TestProgram t;
  rebuildTimeChanged(t.program, "07:30");
  dailyRebuildToggled(t.program, true);
  FakeRebuildServices services;
  services.dialogShowing = true;
  services.clock = "07:30:00";
  dailyRebuildTick(t.program, services);
  services.clock = "07:31:10";  // the minute is over while the message is still up
  dailyRebuildTick(t.program, services);
  EXPECT_EQ(services.builds, 0);
  services.dialogShowing = false;
  // The clock still says 07:31, so this build comes from the minute remembered while the message
  // was up, not from a match.
  dailyRebuildTick(t.program, services);
  EXPECT_EQ(services.builds, 1);
  dailyRebuildTick(t.program, services);
  EXPECT_EQ(services.builds, 1);  // once
}

}  // namespace
}  // namespace quillonet
