// The quick view reads its documents on a worker thread: the window goes on painting and
// taking clicks while a document is slow to read, shows only the view of the latest
// selection, and steps through the text of a document read once.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "testing/temp_dir.h"
#include "ui_testing.h"

namespace quillonet::ui::testing {
namespace {

// A stand-in for the document reader: it gives a document's whole file as the text a
// format reader took out of it (so the quick view keeps it), counts the reads of each
// document, and holds the read of the document named `slowName` until released (for 3
// seconds at most, so that a read on the window's thread fails a test instead of
// hanging it).
struct HeldReads {
  std::mutex mutex;
  std::condition_variable released;
  bool open = false;
  std::string slowName;
  std::map<std::string, int, std::less<>> reads;
  // A read of the slow document is under way.
  std::atomic<bool> holding = false;

  void release() {
    const std::lock_guard lock(mutex);
    open = true;
    released.notify_all();
  }
  int readsOf(std::string_view path) {
    const std::lock_guard lock(mutex);
    const auto found = reads.find(path);
    return found == reads.end() ? 0 : found->second;
  }
};

DocumentRead heldReader(const std::shared_ptr<HeldReads>& held) {
  return [held](std::string_view path, const documents::DocumentSwitches&) {
    std::unique_lock lock(held->mutex);
    ++held->reads[std::string(path)];
    if (path.ends_with("/" + held->slowName)) {
      held->holding = true;
      held->released.wait_for(lock, std::chrono::seconds(3), [&] { return held->open; });
      held->holding = false;
    }
    documents::DocumentBytes bytes;
    bytes.asIs = false;
    bytes.text = quillonet::testing::readFile(std::string(path));
    return bytes;
  };
}

// Runs the event loop until `done` says so, for 5 seconds at most.
bool runEventsUntil(const std::function<bool()>& done) {
  QElapsedTimer waited;
  waited.start();
  while (!done() && waited.elapsed() < 5'000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  return done();
}

// Two documents indexed and found, the reads of the quick view held as `held` says.
class HeldQuickView : public ::testing::Test {
 protected:
  HeldQuickView() {
    // 1,200 bytes between two occurrences give each a stretch of its own.
    std::string slow;
    for (int i = 1; i <= 3; ++i) slow += "alpha slow" + std::to_string(i) + std::string(1200, ' ');
    slowPath = started.work().write("Docs/slow.txt", slow);
    fastPath = started.work().write("Docs/fast.txt", "alpha fast\r");
    started.run().store().setIndexedDirectory(started.work().file("Docs"));
    EXPECT_TRUE(buildAndWait(started.run()));
    held->slowName = "slow.txt";
    started.main().readDocumentsWith(heldReader(held));
    started.main().setQueryText("alpha");
    started.main().search();
  }
  ~HeldQuickView() override { held->release(); }

  void click(const std::string& path) {
    auto* list = child<QListView>(started.main(), "ListBox1");
    for (int row = 0; row < rowCount(*list); ++row)
      if (rowText(*list, row).toStdString() == path)
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualRect(rowOf(*list, row)).center());
  }
  QString memoText() { return child<QTextEdit>(started.main(), "Memo1")->toPlainText(); }
  bool memoShows(const char* text) { return memoText().contains(QString::fromLatin1(text)); }

  StartedProgram started;
  std::shared_ptr<HeldReads> held = std::make_shared<HeldReads>();
  std::string slowPath;
  std::string fastPath;
};

TEST_F(HeldQuickView, TheWindowRunsItsEventsWhileADocumentIsRead) {
  ASSERT_EQ(started.main().resultCount(), 2);
  int ticks = 0;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] {
    if (held->holding) ++ticks;
  });
  timer.start(10);
  click(slowPath);
  // Ticks come while the read is held; and after a moment the memo says it is searching.
  EXPECT_TRUE(runEventsUntil([&] { return ticks >= 15; })) << ticks;
  EXPECT_TRUE(held->holding);
  EXPECT_TRUE(memoShows("Searching . . . . .")) << memoText().toStdString();
  EXPECT_EQ(started.main().statusText().toStdString(), "   " + slowPath);
  held->release();
  ASSERT_TRUE(waitForQuickView(started.main()));
  EXPECT_TRUE(memoShows("alpha slow1")) << memoText().toStdString();
}

TEST_F(HeldQuickView, ASecondSelectionDuringASlowReadShowsTheSecondDocumentOnly) {
  click(slowPath);
  ASSERT_TRUE(runEventsUntil([&] { return held->holding.load(); }));
  click(fastPath);
  ASSERT_TRUE(waitForQuickView(started.main()));
  // Shown while the first read is still held.
  EXPECT_TRUE(held->holding);
  EXPECT_TRUE(memoShows("alpha fast")) << memoText().toStdString();
  // The first read ends later: what it made is never shown.
  held->release();
  EXPECT_TRUE(runEventsUntil([&] { return !held->holding; }));
  QTest::qWait(50);
  EXPECT_TRUE(memoShows("alpha fast")) << memoText().toStdString();
  EXPECT_FALSE(memoShows("slow1")) << memoText().toStdString();
}

TEST_F(HeldQuickView, ASearchDuringASlowReadCallsItOff) {
  click(slowPath);
  ASSERT_TRUE(runEventsUntil([&] { return held->holding.load(); }));
  started.main().search();
  held->release();
  EXPECT_TRUE(runEventsUntil([&] { return !held->holding; }));
  QTest::qWait(50);
  EXPECT_FALSE(started.main().quickViewReading());
  EXPECT_FALSE(memoShows("slow1")) << memoText().toStdString();
}

TEST_F(HeldQuickView, StepsDuringAndAfterASlowReadGoThroughTheTextReadOnce) {
  click(slowPath);
  ASSERT_TRUE(runEventsUntil([&] { return held->holding.load(); }));
  // Next while the document is still read waits for that read.
  child<QPushButton>(started.main(), "B_next_word")->click();
  EXPECT_TRUE(held->holding);
  held->release();
  ASSERT_TRUE(waitForQuickView(started.main()));
  EXPECT_TRUE(memoShows("alpha slow2")) << memoText().toStdString();
  const struct {
    const char* button;
    const char* shown;
  } steps[] = {{"B_next_word", "alpha slow3"}, {"B_first_word", "alpha slow1"}};
  for (const auto& step : steps) {
    SCOPED_TRACE(step.button);
    child<QPushButton>(started.main(), step.button)->click();
    ASSERT_TRUE(waitForQuickView(started.main()));
    EXPECT_TRUE(memoShows(step.shown)) << memoText().toStdString();
  }
  EXPECT_EQ(held->readsOf(slowPath), 1);
}

}  // namespace
}  // namespace quillonet::ui::testing
