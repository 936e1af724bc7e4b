#include "app/index_watch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/scope_rules.h"
#include "platform/clock.h"
#include "testing/temp_dir.h"

namespace quillonet {
namespace {

using quillonet::testing::TempDir;

// Only ends a test that fails; nothing here is timed.
constexpr auto kGiveUp = std::chrono::seconds(10);

// A watch on its own thread whose updates and saves are recorded.
class RecordedWatch {
 public:
  // The first `busyUpdates` updates find other work on the index and do nothing.
  explicit RecordedWatch(IndexWatchSettings settings, int busyUpdates = 0)
      : m_busyLeft(busyUpdates) {
    settings.times.settleMs = 100;
    IndexWatchHooks hooks;
    hooks.update = [this](const ChangeBatch& batch) {
      const std::lock_guard lock(m_mutex);
      if (m_busyLeft > 0) {
        --m_busyLeft;
        return UpdateOutcome::Busy;
      }
      m_batches.push_back(batch);
      m_changed.notify_all();
      return UpdateOutcome::Changed;
    };
    hooks.save = [this] {
      const std::lock_guard lock(m_mutex);
      ++m_saves;
      return true;
    };
    hooks.notice = [this](const std::string& line1, const std::string& line2) {
      const std::lock_guard lock(m_mutex);
      m_notices.push_back(line1 + " / " + line2);
    };
    hooks.clock = [] { return platform::tickCount(); };
    m_watch = std::make_unique<IndexWatch>(std::move(settings), std::move(hooks));
    m_thread = std::thread([this] { m_watch->run(); });
  }
  ~RecordedWatch() { stop(); }

  void stop() {
    if (!m_thread.joinable()) return;
    m_watch->stop();
    m_thread.join();
  }

  // Waits until the batches handed to the updates so far satisfy `enough`.
  bool updatedUntil(const std::function<bool(const std::vector<ChangeBatch>&)>& enough) {
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, kGiveUp, [&] { return enough(m_batches); });
  }
  // Waits until an update has been handed a batch that `wanted` accepts.
  bool updatedWith(const std::function<bool(const ChangeBatch&)>& wanted) {
    return updatedUntil([&](const std::vector<ChangeBatch>& seen) {
      return std::any_of(seen.begin(), seen.end(), wanted);
    });
  }
  bool updatedWithPath(const std::string& path) {
    return updatedWith([&](const ChangeBatch& batch) {
      return std::find(batch.paths.begin(), batch.paths.end(), path) != batch.paths.end();
    });
  }

  std::vector<ChangeBatch> batches() {
    const std::lock_guard lock(m_mutex);
    return m_batches;
  }
  int saves() {
    const std::lock_guard lock(m_mutex);
    return m_saves;
  }
  std::vector<std::string> notices() {
    const std::lock_guard lock(m_mutex);
    return m_notices;
  }

 private:
  std::mutex m_mutex;
  std::condition_variable m_changed;
  std::vector<ChangeBatch> m_batches;
  int m_saves = 0;
  int m_busyLeft = 0;
  std::vector<std::string> m_notices;
  std::unique_ptr<IndexWatch> m_watch;
  std::thread m_thread;
};

TEST(IndexWatch, CatchesUpThenUpdatesEachChangeAndSaves) {
  TempDir tree;
  tree.write("sub/a.txt", "one");
  IndexWatchSettings settings;
  settings.folders = {{tree.path(), true}};
  // No save within the test but the last one.
  settings.times.saveQuietMs = 600000;
  settings.times.longestUnsavedMs = 600000;
  RecordedWatch watch(settings);
  ASSERT_TRUE(watch.updatedWith([](const ChangeBatch& batch) { return batch.everything; }));
  EXPECT_TRUE(watch.batches().front().everything);
  tree.write("sub/a.txt", "two");
  ASSERT_TRUE(watch.updatedWithPath(tree.file("sub/a.txt")));
  EXPECT_EQ(watch.saves(), 0);
  watch.stop();
  EXPECT_EQ(watch.saves(), 1);
  EXPECT_TRUE(watch.notices().empty());
}

TEST(IndexWatch, ABatchThatFindsTheIndexBusyIsTriedAgain) {
  TempDir tree;
  IndexWatchSettings settings;
  settings.folders = {{tree.path(), true}};
  RecordedWatch watch(settings, 3);
  // The walk of everything and the change both wait until the index is free.
  tree.write("a.txt", "one");
  ASSERT_TRUE(watch.updatedWithPath(tree.file("a.txt")));
  EXPECT_TRUE(watch.batches().front().everything);
}

TEST(IndexWatch, AtTheLimitOfWatchesSaysSoOnceAndWalks) {
  TempDir tree;
  tree.mkdir("a");
  tree.mkdir("b");
  IndexWatchSettings settings;
  settings.folders = {{tree.path(), true}};
  settings.watchLimit = 1;
  settings.walkIntervalMs = 300;
  RecordedWatch watch(settings);
  // The catch-up walk, then those that stand in for the watches.
  ASSERT_TRUE(watch.updatedUntil([](const std::vector<ChangeBatch>& seen) {
    return std::count_if(seen.begin(), seen.end(),
                         [](const ChangeBatch& batch) { return batch.everything; }) >= 3;
  }));
  watch.stop();
  const std::vector<std::string> notices = watch.notices();
  ASSERT_EQ(notices.size(), 1U);
  EXPECT_NE(notices[0].find("fs.inotify.max_user_watches"), std::string::npos) << notices[0];
  EXPECT_NE(notices[0].find("sudo sysctl fs.inotify.max_user_watches="), std::string::npos);
}

TEST(IndexWatch, AFolderGoneIsNotUpdatedUntilItIsBack) {
  TempDir parent;
  const std::string folder = parent.mkdir("tree");
  parent.write("tree/a.txt", "one");
  IndexWatchSettings settings;
  settings.folders = {{folder, true}};
  RecordedWatch watch(settings);
  ASSERT_TRUE(watch.updatedWith([](const ChangeBatch& batch) { return batch.everything; }));
  std::filesystem::remove_all(folder);
  // Longer than a batch waits: an update now would walk a folder that is not there.
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  EXPECT_EQ(watch.batches().size(), 1U);
  parent.write("tree/b.txt", "two");
  ASSERT_TRUE(
      watch.updatedUntil([](const std::vector<ChangeBatch>& seen) { return seen.size() >= 2; }));
  EXPECT_TRUE(watch.batches().back().everything);
}

// A change in what the index's rules leave out (an ignored folder, an ignored file, a folder
// of the user's exclusions) causes no update: only the change of an indexed file comes.
TEST(IndexWatch, AChangeTheIndexLeavesOutCausesNoUpdate) {
  TempDir tree;
  tree.mkdir(".git");
  tree.write(".gitignore", "node_modules/\n*.log\n");
  tree.write("node_modules/pkg/index.js", "x");
  tree.write("build/out.txt", "x");
  tree.write("src/a.txt", "x");
  IndexScope scope;
  scope.folders = {{tree.path(), true}};
  scope.exclusions = {"/build/"};
  IndexWatchSettings settings;
  settings.folders = {{tree.path(), true}};
  settings.leftOut = [rules = ScopeRules(scope)](const std::string& path, bool isDirectory) {
    return rules.leftOut(path, isDirectory);
  };
  RecordedWatch watch(settings);
  ASSERT_TRUE(watch.updatedWith([](const ChangeBatch& batch) { return batch.everything; }));
  tree.write("node_modules/pkg/index.js", "changed");
  tree.write("node_modules/new/deep.js", "made");
  tree.write("build/out.txt", "rebuilt");
  tree.write("src/run.log", "logged");
  tree.write("src/b.txt", "indexed");
  ASSERT_TRUE(watch.updatedWithPath(tree.file("src/b.txt")));
  watch.stop();
  const std::vector<ChangeBatch> batches = watch.batches();
  for (std::size_t b = 1; b < batches.size(); ++b)
    EXPECT_EQ(batches[b].paths, std::vector<std::string>{tree.file("src/b.txt")});
}

}  // namespace
}  // namespace quillonet
