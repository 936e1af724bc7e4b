/*
 * Feeds a ChangeCoalescer with path changes at made-up millisecond times and checks when their
 * batches and the index save fall due. No clock is read: each call is given its time, so the
 * results are exact. The coalesce helper plays a whole list of changes through one coalescer, and
 * timesTaken then picks out when a single path was handed over. The later tests call the coalescer
 * step by step, to mix in whole-tree changes, batches put back and saves.
 */
#include "app/change_coalescer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace quillonet {
namespace {

struct Change {
  std::int64_t at;
  std::string path;
};

struct Taken {
  std::int64_t at;
  ChangeBatch batch;
};

// Runs the changes through a coalescer as the watch does: it wakes at each change and
// whenever a batch is due, and takes what is due then.
std::vector<Taken> coalesce(const std::vector<Change>& changes, CoalescingTimes times = {}) {
  ChangeCoalescer coalescer(times);
  std::vector<Taken> taken;
  std::size_t next = 0;
  // The loop goes on after the last change while a path is still held back, and ends once nothing
  // more is due.
  while (next < changes.size() || coalescer.batchDueAt() != kNever) {
    const std::int64_t due = coalescer.batchDueAt();
    std::int64_t now = due;
    // A change at the very millisecond a batch is due is added first and so goes into that batch.
    // With nothing held, due is kNever, which has to compare above the change times for the first
    // change to get in.
    if (next < changes.size() && changes[next].at <= due) {
      now = changes[next].at;
      coalescer.add(changes[next].path, now);
      ++next;
    }
    ChangeBatch batch = coalescer.takeBatch(now);
    if (!batch.empty()) taken.push_back({now, std::move(batch)});
  }
  return taken;
}

std::vector<std::int64_t> timesTaken(const std::vector<Taken>& taken, const std::string& path) {
  std::vector<std::int64_t> times;
  for (const Taken& one : taken) {
    const auto& paths = one.batch.paths;
    if (std::find(paths.begin(), paths.end(), path) != paths.end()) times.push_back(one.at);
  }
  return times;
}

TEST(ChangeCoalescer, AChangeIsTakenOnceTheTreeIsQuiet) {
  const std::vector<Taken> taken = coalesce({{1000, "/t/b"}, {1100, "/t/a"}, {1200, "/t/b"}});
  ASSERT_EQ(taken.size(), 1U);
  // The last path new to the batch came at 1100.
  EXPECT_EQ(taken[0].at, 1100 + CoalescingTimes{}.settleMs);
  // The paths come sorted and without duplicates: /t/b was added first and twice, yet it stands
  // once, after /t/a.
  EXPECT_EQ(taken[0].batch.paths, (std::vector<std::string>{"/t/a", "/t/b"}));
  EXPECT_FALSE(taken[0].batch.everything);
}

TEST(ChangeCoalescer, ABurstOfThousandsIsOneBatch) {
  // A checkout: 5,000 files written within a second.
  std::vector<Change> changes;
  // The integer division puts five files in each millisecond, so the last, i = 4999, comes at
  // 10999.
  for (int i = 0; i < 5000; ++i) changes.push_back({10000 + i / 5, "/t/f" + std::to_string(i)});
  const std::vector<Taken> taken = coalesce(changes);
  ASSERT_EQ(taken.size(), 1U);
  EXPECT_EQ(taken[0].batch.paths.size(), 5000U);
}

TEST(ChangeCoalescer, AFileWrittenManyTimesASecondIsReadOncePerInterval) {
  const CoalescingTimes times;
  // A log written every 10 ms for 20 s, and beside it a document saved twice.
  std::vector<Change> changes;
  // The list has to be in time order, because coalesce looks only at the next change.
  for (std::int64_t at = 0; at < 20000; at += 10) {
    changes.push_back({at, "/t/log"});
    if (at == 5000 || at == 12000) changes.push_back({at, "/t/document"});
  }
  const std::vector<Taken> taken = coalesce(changes, times);
  const std::vector<std::int64_t> log = timesTaken(taken, "/t/log");
  // With fewer than two takes, the loop over the gaps would check nothing.
  ASSERT_GE(log.size(), 2U);
  for (std::size_t i = 1; i < log.size(); ++i)
    EXPECT_GE(log[i] - log[i - 1], times.pathIntervalMs) << i;
  // The log's changes hold the document back no longer than a quiet tree would.
  const std::vector<std::int64_t> document = timesTaken(taken, "/t/document");
  ASSERT_EQ(document.size(), 2U);
  EXPECT_EQ(document[0], 5000 + times.settleMs);
  EXPECT_EQ(document[1], 12000 + times.settleMs);
  // The log's last change, in its interval, is read after it.
  EXPECT_GE(log.back(), 19990);
}

TEST(ChangeCoalescer, AStreamOfChangesIsTakenWithinTheLongestWait) {
  const CoalescingTimes times;
  std::vector<Change> changes;
  for (int i = 0; i < 100; ++i) changes.push_back({i * 100, "/t/f" + std::to_string(i)});
  const std::vector<Taken> taken = coalesce(changes, times);
  // A new path comes every 100 ms until 9900. More than one batch shows that the stream is cut up,
  // and the loop below bounds the wait of each path.
  ASSERT_GE(taken.size(), 2U);
  for (int i = 0; i < 100; ++i) {
    const std::vector<std::int64_t> at = timesTaken(taken, "/t/f" + std::to_string(i));
    ASSERT_EQ(at.size(), 1U) << i;
    EXPECT_LE(at[0] - i * 100, times.longestWaitMs) << i;
  }
}

TEST(ChangeCoalescer, EverythingTakesTheHeldPathsAlong) {
  ChangeCoalescer coalescer;
  coalescer.add("/t/log", 0);
  EXPECT_EQ(coalescer.takeBatch(1000).paths.size(), 1U);
  coalescer.add("/t/log", 1100);
  // The log was taken at 1000, so its change at 1100 is held until a full path interval after that
  // take, not just until the tree is quiet.
  EXPECT_EQ(coalescer.batchDueAt(), 1000 + CoalescingTimes{}.pathIntervalMs);
  coalescer.addEverything(1200);
  const ChangeBatch batch = coalescer.takeBatch(2000);
  EXPECT_TRUE(batch.everything);
  EXPECT_EQ(batch.paths, std::vector<std::string>{"/t/log"});
  EXPECT_EQ(coalescer.batchDueAt(), kNever);
}

TEST(ChangeCoalescer, ABatchPutBackIsTakenAgain) {
  ChangeCoalescer coalescer;
  coalescer.add("/t/a", 0);
  ChangeBatch batch = coalescer.takeBatch(500);
  ASSERT_FALSE(batch.empty());
  // Set by hand to show that putBack restores this flag as well as the paths. The settle time then
  // runs anew from 600, which is why the take at 600 is empty.
  batch.everything = true;
  coalescer.putBack(batch, 600);
  EXPECT_TRUE(coalescer.takeBatch(600).empty());
  const ChangeBatch again = coalescer.takeBatch(600 + CoalescingTimes{}.settleMs);
  EXPECT_TRUE(again.everything);
  EXPECT_EQ(again.paths, std::vector<std::string>{"/t/a"});
}

TEST(ChangeCoalescer, TheSaveComesAfterAQuietPeriod) {
  CoalescingTimes times;
  times.saveQuietMs = 1000;
  times.longestUnsavedMs = 10000;
  times.saveIntervalMs = 3000;
  struct Row {
    const char* what;
    std::vector<std::int64_t> updates;
    std::int64_t lastSave;  // kNever: none yet
    std::int64_t due;
  };
  // A save is due one quiet period after the last update: 6600 + 1000 = 7600. The first unsaved
  // update caps that at 5000 + 10000 = 15000, although the updates run to 15800. The last save
  // sets the earliest time: 4500 + 3000 = 7500, not 6000.
  const Row rows[] = {
      {"nothing to save", {}, kNever, kNever},
      {"one update", {5000}, kNever, 6000},
      {"updates within the quiet period", {5000, 5800, 6600}, kNever, 7600},
      {"updates that never stop",
       {5000, 5900, 6800, 7700, 8600, 9500, 10400, 11300, 12200, 13100, 14000, 14900, 15800},
       kNever,
       15000},
      {"soon after the last save", {5000}, 4500, 7500},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    ChangeCoalescer coalescer(times);
    if (row.lastSave != kNever) coalescer.saved(row.lastSave);
    for (const std::int64_t at : row.updates) coalescer.updated(at);
    EXPECT_EQ(coalescer.unsaved(), !row.updates.empty());
    EXPECT_EQ(coalescer.saveDueAt(), row.due);
    // No path was added, so the save alone decides the next due time.
    EXPECT_EQ(coalescer.nextDueAt(), row.due);
    coalescer.saved(row.due);
    EXPECT_EQ(coalescer.saveDueAt(), kNever);
  }
}

}  // namespace
}  // namespace quillonet
