// The long work on the store runs beside the window: a document whose read blocks leaves
// the window painting and taking its Stop, the daily rebuild waits behind the work, and
// closing the window during a build keeps the index of before; an index named on the
// command line loads with the window up.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <filesystem>
#include <stop_token>
#include <thread>

#include "app/daily_rebuild.h"
#include "app/index_file_in_use.h"
#include "platform/qt_clock.h"
#include "testing/failing_reads.h"
#include "ui/text_convert.h"
#include "ui_testing.h"

namespace quillonet::ui::testing {
namespace {

using quillonet::testing::BlockedReads;

constexpr int kWaitMs = 10'000;

// Releases the blocked reads from a thread of its own after a few seconds at the latest:
// work put back on the window's thread would otherwise wait for the test forever.
std::jthread releaseLater(BlockedReads& blocked) {
  return std::jthread([&blocked](const std::stop_token& stop) {
    for (int waited = 0; waited < 5000 && !stop.stop_requested(); waited += 10)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    blocked.release();
  });
}

// An index of `work`/Before/kept.txt in the store, unsaved or not.
void buildIndexOfBefore(StartedProgram& started, bool unsaved) {
  started.work().write("Before/kept.txt", "kept");
  started.run().store().setIndexedDirectory(started.work().file("Before"));
  ASSERT_TRUE(buildAndWait(started.run()));
  started.run().store().dataModified = unsaved;
}

TEST(BackgroundWork, AReadThatBlocksLeavesTheWindowRunningAndTakingItsStop) {
  StartedProgram started;
  buildIndexOfBefore(started, false);
  IndexStore& store = started.run().store();
  started.work().write("Tree/a.txt", "alpha");
  BlockedReads blocked(started.work().write("Tree/stuck.txt", "stuck words"));
  std::jthread release = releaseLater(blocked);
  int ticks = 0;
  QTimer ticker;
  QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
  ticker.start(10);

  int ticksWhileBlocked = 0;
  bool stoppedWhileBlocked = false;
  QString status;
  whenModalShown<BuildDialog>([&](BuildDialog* shown) {
    store.setIndexedDirectory(started.work().file("Tree"));
    auto* close = child<QPushButton>(*shown, "B_Close");
    EXPECT_TRUE(shown->startBuild({}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return blocked.readWaiting(); }, kWaitMs));
    const int before = ticks;
    QTest::qWait(200);
    ticksWhileBlocked = ticks - before;
    // The Stop of the dialog, while the read still waits.
    QTest::mouseClick(close, Qt::LeftButton);
    stoppedWhileBlocked = shown->stopRequested() && shown->building();
    blocked.release();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !shown->building(); }, kWaitMs));
    status = shown->statusText();
    QTest::mouseClick(close, Qt::LeftButton);
  });
  started.run().commands().dialogs.showBuildDialog();

  EXPECT_GE(ticksWhileBlocked, 5);
  EXPECT_TRUE(stoppedWhileBlocked);
  EXPECT_EQ(status, "  STOPPED: the index is the one of before");
  ASSERT_EQ(store.documentCount(), 1);
  EXPECT_EQ(store.documentPath(1), started.work().file("Before/kept.txt"));
  EXPECT_FALSE(store.dataModified);
}

TEST(BackgroundWork, ADailyRebuildWhoseMinuteComesDuringABuildRunsAfterIt) {
  StartedProgram started;
  IndexStore& store = started.run().store();
  started.work().write("Docs/a.txt", "alpha");
  BlockedReads blocked(started.work().write("Docs/stuck.txt", "stuck words"));
  std::jthread release = releaseLater(blocked);
  store.setIndexedDirectory(started.work().file("Docs"));
  store.indexFileDirectory = started.work().path();
  store.indexFileName = "daily";
  keepIndexFile(started.run().program());  // daily.qlx holds the index of Docs
  const std::string saved = started.work().file("daily.qlx");
  store.autoBuildEnabled = true;
  store.autoBuildTime = clockMinuteText(toCp1252(platform::longTimeText())).view();

  ASSERT_TRUE(started.run().buildDialog().startBuild({}));
  ASSERT_TRUE(QTest::qWaitFor([&] { return blocked.readWaiting(); }, kWaitMs));
  // The set minute, while the build waits for its document: nothing starts.
  ASSERT_FALSE(blocked.released());
  started.run().dailyRebuildDialog().dailyRebuildTick();
  blocked.release();
  waitForWork(started.run());
  EXPECT_FALSE(std::filesystem::exists(saved));
  EXPECT_EQ(store.documentCount(), 2);

  // The first tick after the build runs the rebuild, and saves it.
  store.resetForBuild();
  started.run().dailyRebuildDialog().dailyRebuildTick();
  waitForWork(started.run());
  EXPECT_TRUE(std::filesystem::exists(saved));
  EXPECT_EQ(store.documentCount(), 2);
}

TEST(BackgroundWork, ClosingDuringABuildStopsItKeepsTheIndexAndThenAsks) {
  StartedProgram started;
  buildIndexOfBefore(started, true);
  IndexStore& store = started.run().store();
  started.work().write("Tree/a.txt", "alpha");
  BlockedReads blocked(started.work().write("Tree/stuck.txt", "stuck words"));
  std::jthread release = releaseLater(blocked);

  int questions = 0;
  bool askedWhileWorking = true;
  std::int32_t documentsWhenAsked = -1;
  auto watch = answerEveryModal<MessageWindow>([&](MessageWindow* dialog) {
    ++questions;
    askedWhileWorking = started.run().work().busy();
    documentsWhenAsked = store.documentCount();
    // Called off: the window stays, the index with it.
    QTest::mouseClick(child<QPushButton>(*dialog, "CancelButton"), Qt::LeftButton);
  });
  store.setIndexedDirectory(started.work().file("Tree"));
  ASSERT_TRUE(started.run().buildDialog().startBuild({}));
  ASSERT_TRUE(QTest::qWaitFor([&] { return blocked.readWaiting(); }, kWaitMs));
  EXPECT_FALSE(started.main().close());  // what the close box does
  EXPECT_EQ(questions, 0);
  blocked.release();
  EXPECT_TRUE(QTest::qWaitFor([&] { return questions > 0; }, kWaitMs));
  delete watch;

  EXPECT_EQ(questions, 1);
  EXPECT_FALSE(askedWhileWorking);
  EXPECT_EQ(documentsWhenAsked, 1);
  ASSERT_EQ(store.documentCount(), 1);
  EXPECT_EQ(store.documentPath(1), started.work().file("Before/kept.txt"));
  EXPECT_TRUE(store.dataModified);
  EXPECT_TRUE(started.main().isVisible());
}

TEST(BackgroundWork, AnIndexOnTheCommandLineLoadsWithTheWindowAlreadyShown) {
  const quillonet::testing::TempDir files;
  const std::string index =
      files.write("timed.qlx", "10\r\n0\r\n0\r\n/home/docs\r\n21.15\r\nTRUE\r\n");
  BlockedReads blocked(index);
  std::jthread release = releaseLater(blocked);
  StartedProgram started({index}, {}, StartedProgram::Load::Running);
  EXPECT_TRUE(started.main().isVisible());
  EXPECT_EQ(started.main().statusText(), QString::fromUtf8("Loading\u2026"));
  EXPECT_TRUE(QTest::qWaitFor([&] { return blocked.readWaiting(); }, kWaitMs));
  // The window runs while the file is read.
  EXPECT_FALSE(blocked.released());
  EXPECT_TRUE(started.run().work().busy());
  EXPECT_FALSE(started.run().store().indexPresent);
  blocked.release();
  waitForWork(started.run());
  EXPECT_TRUE(started.run().store().indexPresent);
  EXPECT_EQ(started.main().statusText(), "  Automatic loaded index for: /home/docs");
  EXPECT_EQ(started.main().windowTitle().toStdString(), "Quillonet   [" + index + "]");
}

TEST(BackgroundWork, KeysTypedWhileWorkRunsComeToTheQueryBoxAfterIt) {
  const quillonet::testing::TempDir files;
  const std::string index = files.write("typed.qlx", "10\r\n0\r\n0\r\n/home/docs\r\n\r\nFALSE\r\n");
  BlockedReads blocked(index);
  std::jthread release = releaseLater(blocked);
  StartedProgram started({index}, {}, StartedProgram::Load::Running);
  EXPECT_TRUE(QTest::qWaitFor([&] { return blocked.readWaiting(); }, kWaitMs));
  auto* box = child<QComboBox>(started.main(), "CbB_zoek_string")->lineEdit();
  box->clear();
  QTest::keyClicks(box, "kernel");
  // Held while the work runs: the box is not changed under it.
  EXPECT_TRUE(started.run().work().busy());
  EXPECT_EQ(box->text(), "");
  blocked.release();
  waitForWork(started.run());
  EXPECT_TRUE(QTest::qWaitFor([&] { return box->text() == "kernel"; }, kWaitMs))
      << box->text().toStdString();
}

}  // namespace
}  // namespace quillonet::ui::testing
