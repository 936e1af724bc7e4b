/*
 * Drives the daily rebuild dialog inside a started program and checks how its controls, the index
 * store, the index file on disk and the rebuild tick affect one another. Each test makes its own
 * StartedProgram, so no settings carry over between tests. A handler for a modal dialog is
 * registered before the call that leads to it, and copies what it sees into locals that are
 * checked afterwards. Tests that run a build call waitForWork before they look at the results.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <filesystem>

#include "app/daily_rebuild.h"
#include "app/index_file_in_use.h"
#include "app/index_load_and_save.h"
#include "persistence/index_file.h"
#include "platform/clock.h"
#include "platform/qt_clock.h"
#include "testing/temp_dir.h"
#include "ui/build_report_dialog.h"
#include "ui/text_convert.h"
#include "ui_testing.h"

namespace quillonet::ui::testing {
namespace {

TEST(DailyRebuildWindow, EditingTheFieldAndTheBoxChangesTheSettings) {
  StartedProgram started;
  DailyRebuildDialog& timer = started.run().dailyRebuildDialog();
  IndexStore& store = started.run().store();
  auto* field = child<QLineEdit>(timer, "E_activate_time");
  // Without this the typed keys would be added to the text already in the field.
  field->clear();
  // The keys arrive one at a time, so the field also signals a change for partial texts such as
  // "7" and "7.".
  QTest::keyClicks(field, "7.30");
  EXPECT_EQ(field->text(), "7.30");  // the field keeps what was typed
  // The store holds a two-digit hour and a colon, so "7.30" becomes "07:30".
  EXPECT_EQ(store.autoBuildTime.view(), "07:30");
  EXPECT_TRUE(store.dataModified);

  // The time edit has already set the flag; unless it is cleared, the last check would pass even
  // if the box changed nothing.
  store.dataModified = false;
  child<QCheckBox>(timer, "Cb_do_on_timer")->click();
  EXPECT_TRUE(store.autoBuildEnabled);
  EXPECT_TRUE(store.dataModified);
}

TEST(DailyRebuildWindow, LoadingAnIndexShowsItsSettingsAndLeavesNoChange) {
  StartedProgram started;
  // The fifth line is the time and the sixth the on/off state; both must reach the controls and
  // the store.
  const std::string path =
      started.work().write("timed.qlx", "10\r\n0\r\n0\r\n/home/docs\r\n21.15\r\nTRUE\r\n");
  ASSERT_TRUE(loadIndexFile(started.run().program(), started.run().views(), path));
  DailyRebuildDialog& timer = started.run().dailyRebuildDialog();
  IndexStore& store = started.run().store();
  EXPECT_EQ(child<QLineEdit>(timer, "E_activate_time")->text(), "21.15");
  EXPECT_TRUE(child<QCheckBox>(timer, "Cb_do_on_timer")->isChecked());
  EXPECT_EQ(store.autoBuildTime.view(), "21:15");  // normalised again by the field's event
  EXPECT_TRUE(store.autoBuildEnabled);
  // Filling the controls fires the same events as a user's edit, yet a freshly loaded index must
  // not count as changed, or closing would ask about unsaved data.
  EXPECT_FALSE(store.dataModified);
}

TEST(DailyRebuildWindow, ShowingTheDialogWritesTheInformationText) {
  StartedProgram started;
  IndexStore& store = started.run().store();
  store.setIndexedDirectory("/home/Ann/Docs");
  store.indexFileDirectory = "/home/Ann/idx";
  store.indexFileName = "Work";
  keepIndexFile(started.run().program());  // Work.qlx holds the index of Docs
  DailyRebuildDialog& timer = started.run().dailyRebuildDialog();
  QString shown;
  QStringList focused;
  // The second opening shows that the focus starts on Button1 again, although the handler moved it
  // to the time field during the first.
  for (int opening = 1; opening <= 2; ++opening) {
    whenModalShown<DailyRebuildDialog>([&](DailyRebuildDialog* dialog) {
      shown = child<QLabel>(*dialog, "L_informatie")->text();
      // With no focus widget an empty name is recorded, so the comparison below fails instead of
      // the handler crashing.
      focused << (dialog->focusWidget() ? dialog->focusWidget()->objectName() : QString());
      // The user was in the time field when the dialog closed the first time.
      child<QLineEdit>(*dialog, "E_activate_time")->setFocus();
      QTest::mouseClick(child<QPushButton>(*dialog, "Button1"), Qt::LeftButton);
    });
    EXPECT_EQ(timer.showModal(), 1);
  }
  EXPECT_EQ(focused, QStringList({"Button1", "Button1"}));
  EXPECT_EQ(shown.toStdString(),
            "Information:\n   The automatically to be indexed directory will be: \n"
            "      /home/Ann/Docs\n   and the index will be automatically saved as: \n"
            "      /home/Ann/idx/Work.qlx.");
}

TEST(DailyRebuildWindow, TickWhileTheBuildReportIsOpenStartsNothing) {
  StartedProgram started;
  IndexStore& store = started.run().store();
  started.work().write("docs/a.txt", "alpha");
  // A link to a device: tried as a document, cannot be opened.
  std::filesystem::create_symlink("/dev/null", started.work().file("docs/locked.txt"));
  store.setIndexedDirectory(started.work().file("docs"));
  store.autoBuildEnabled = true;
  DailyRebuildDialog& timer = started.run().dailyRebuildDialog();
  auto* timer1 = timer.findChild<QTimer*>("Timer1");
  // The handler below dereferences timer1, so the test stops here if it is missing.
  ASSERT_NE(timer1, nullptr);

  int reports = 0;
  // Stays at -1 if the handler never ran, which the check for at least 0 then catches.
  std::int64_t tickTook = -1;
  bool timerOnAfterTick = false;
  auto watch = answerEveryModal<BuildReportDialog>([&](BuildReportDialog* report) {
    // Only the first report tries a tick. A further report would merely be counted and closed, so
    // an unwanted rebuild shows up as a count above 1.
    if (++reports == 1) {
      // The set minute is now: a tick that were not refused would rebuild at once.
      store.autoBuildTime = clockMinuteText(toCp1252(platform::longTimeText())).view();
      const std::int64_t before = platform::tickCount();
      timer.dailyRebuildTick();
      tickTook = platform::tickCount() - before;
      timerOnAfterTick = timer1->isActive();
      // Timer1 is still running; clearing the minute keeps one of its own ticks from starting a
      // rebuild after the report closes.
      store.autoBuildTime = "";
    }
    QTest::mouseClick(child<QPushButton>(*report, "B_OK"), Qt::LeftButton);
  });
  started.run().buildDialog().buildIndexAndReport();
  waitForWork(started.run());
  delete watch;

  EXPECT_EQ(reports, 1);
  EXPECT_GE(tickTook, 0);
  EXPECT_LT(tickTook, 5000);  // no build, no save, no minute of pause
  EXPECT_TRUE(timerOnAfterTick);
  // Only a.txt counts as a document; the link that cannot be opened does not.
  EXPECT_EQ(store.documentCount(), 1);
}

TEST(DailyRebuildWindow, RebuildSavesBeforeItsReportIsAnswered) {
  StartedProgram started;
  IndexStore& store = started.run().store();
  started.work().write("docs/a.txt", "alpha");
  std::filesystem::create_symlink("/dev/null", started.work().file("docs/locked.txt"));
  store.setIndexedDirectory(started.work().file("docs"));
  store.indexFileDirectory = started.work().file("");
  store.indexFileName = "daily";
  keepIndexFile(started.run().program());
  const std::string saved = started.work().file("daily.qlx");
  store.autoBuildEnabled = true;
  // The current minute makes the rebuild due when the tick is called directly below.
  store.autoBuildTime = clockMinuteText(toCp1252(platform::longTimeText())).view();

  bool savedWhileReportOpen = false;
  QString summary;
  // The report waits for the user; the minute's pause that follows is cut short.
  auto watch = whenModalShown<BuildReportDialog>([&](BuildReportDialog* report) {
    // Looked up before the click on B_OK, because a file found after the report closed would not
    // prove that the save came first.
    savedWhileReportOpen = std::filesystem::exists(saved);
    summary = child<QLabel>(*report, "L_summary")->text();
    store.autoBuildEnabled = false;
    QTest::mouseClick(child<QPushButton>(*report, "B_OK"), Qt::LeftButton);
  });
  started.run().dailyRebuildDialog().dailyRebuildTick();
  waitForWork(started.run());
  delete watch;

  EXPECT_TRUE(savedWhileReportOpen);
  EXPECT_EQ(store.documentCount(), 1);
  // The unreadable entry is locked.txt, which leaves a.txt as the one document counted above.
  EXPECT_EQ(summary.toStdString(), "1 entry could not be read: 1 Error 5: file access denied.");
}

}  // namespace
}  // namespace quillonet::ui::testing
