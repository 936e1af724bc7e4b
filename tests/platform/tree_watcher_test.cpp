/*
 * Checks a watcher on real folders: a test changes something on disk, then calls wait until the
 * expected path or state turns up or the time budget ends. wait adds to the TreeChanges it is
 * given, so one object can gather over several waits and is reset where older reports must not
 * count. watchCount shows which folders hold a watch, one for each folder and none for files, and
 * state tells whether the watching is complete.
 */
#include "platform/tree_watcher.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "testing/temp_dir.h"

namespace quillonet::platform {
namespace {

using quillonet::testing::TempDir;

// What the system reports comes within moments; the budget only ends a test that fails.
constexpr auto kGiveUp = std::chrono::seconds(10);

// Compares whole paths: a report of a folder does not count as one for a file inside it.
bool has(const TreeChanges& changes, const std::string& path) {
  return std::find(changes.paths.begin(), changes.paths.end(), path) != changes.paths.end();
}

// Waits until `done` holds for what was gathered; false when it never did.
bool gatherUntil(TreeWatcher& watcher, TreeChanges& changes,
                 const std::function<bool(const TreeChanges&)>& done) {
  const auto end = std::chrono::steady_clock::now() + kGiveUp;
  // Asked before the first wait, so what is already gathered can satisfy it at once.
  while (!done(changes)) {
    if (std::chrono::steady_clock::now() > end) return false;
    // Short waits let the loop look at its budget again even when nothing is reported.
    watcher.wait(100, changes);
  }
  return true;
}

bool gatherPath(TreeWatcher& watcher, TreeChanges& changes, const std::string& path) {
  return gatherUntil(watcher, changes, [&](const TreeChanges& seen) { return has(seen, path); });
}

// Whatever comes within a moment more.
TreeChanges drain(TreeWatcher& watcher) {
  TreeChanges changes;
  watcher.wait(200, changes);
  while (!changes.empty()) {
    const std::size_t before = changes.paths.size();
    watcher.wait(100, changes);
    // Changes already gathered keep the loop's condition true, so a wait that adds no path has to
    // end it.
    if (changes.paths.size() == before) break;
  }
  return changes;
}

void append(const std::string& path, const std::string& text) {
  std::FILE* file = std::fopen(path.c_str(), "ab");
  // A failed ASSERT leaves only this function, not the calling test, but it keeps a null file from
  // reaching fputs.
  ASSERT_NE(file, nullptr);
  std::fputs(text.c_str(), file);
  std::fclose(file);
}

TEST(TreeWatcher, ReportsEachKindOfChangeAtAnyDepth) {
  TempDir tree;
  tree.write("top.txt", "one");
  tree.write("a/b/deep.txt", "one");
  tree.write("a/b/gone.txt", "one");
  tree.write("a/old.txt", "one");
  TreeWatcher watcher(tree.path(), true);
  ASSERT_EQ(watcher.state(), WatchState::Watching);
  // The root, a and a/b.
  EXPECT_EQ(watcher.watchCount(), 3U);
  struct Row {
    const char* what;
    std::function<void()> change;
    std::string reported;
  };
  // The rows run in order and build on each other: "rename to" moves the file that "rename from"
  // put at a/b/moved.txt. A rename must report the old name as well as the new one. top.txt loses
  // its permissions last, after the row that appends to it.
  const Row rows[] = {
      {"append", [&] { append(tree.file("top.txt"), "two"); }, tree.file("top.txt")},
      {"append deep", [&] { append(tree.file("a/b/deep.txt"), "two"); }, tree.file("a/b/deep.txt")},
      {"create", [&] { tree.write("a/new.txt", "x"); }, tree.file("a/new.txt")},
      {"delete", [&] { std::remove(tree.file("a/b/gone.txt").c_str()); },
       tree.file("a/b/gone.txt")},
      {"rename from",
       [&] { std::rename(tree.file("a/old.txt").c_str(), tree.file("a/b/moved.txt").c_str()); },
       tree.file("a/old.txt")},
      {"rename to",
       [&] { std::rename(tree.file("a/b/moved.txt").c_str(), tree.file("moved.txt").c_str()); },
       tree.file("moved.txt")},
      {"unreadable", [&] { ::chmod(tree.file("top.txt").c_str(), 0); }, tree.file("top.txt")},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // Takes in what earlier rows still had to report, so that it does not arrive among this row's
    // changes.
    drain(watcher);
    row.change();
    TreeChanges changes;
    EXPECT_TRUE(gatherPath(watcher, changes, row.reported));
  }
  // A folder made after the watch began is watched at once, however deep; made faster
  // than its watch goes on, the new folder itself stands for what it holds.
  tree.write("c/d/e/f.txt", "x");
  TreeChanges changes;
  EXPECT_TRUE(gatherPath(watcher, changes, tree.file("c")));
  drain(watcher);
  // The three from the start, and c, c/d and c/d/e.
  EXPECT_EQ(watcher.watchCount(), 6U);
  append(tree.file("c/d/e/f.txt"), "more");
  EXPECT_TRUE(gatherPath(watcher, changes, tree.file("c/d/e/f.txt")));
}

TEST(TreeWatcher, FolderMovedInIsWatchedAndFolderMovedOutIsForgotten) {
  TempDir outside;
  TempDir tree;
  outside.write("came/in/file.txt", "x");
  tree.write("went/away/file.txt", "x");
  TreeWatcher watcher(tree.path(), true);
  ASSERT_EQ(watcher.watchCount(), 3U);

  // One rename brings in the whole tree, so the folder below and the file inside make no events of
  // their own; the watcher has to walk the folder to find them.
  std::filesystem::rename(outside.file("came"), tree.file("came"));
  TreeChanges changes;
  EXPECT_TRUE(gatherPath(watcher, changes, tree.file("came")));
  // The root, went and went/away, and now came and came/in.
  EXPECT_EQ(watcher.watchCount(), 5U);
  append(tree.file("came/in/file.txt"), "more");
  EXPECT_TRUE(gatherPath(watcher, changes, tree.file("came/in/file.txt")));

  changes = {};
  std::filesystem::rename(tree.file("went"), outside.file("went"));
  EXPECT_TRUE(gatherPath(watcher, changes, tree.file("went")));
  // Both watches of the moved folder are dropped. They would otherwise follow it, since a rename
  // does not end the watch on a folder.
  EXPECT_EQ(watcher.watchCount(), 3U);
  // What is written there now is outside the tree.
  append(outside.file("went/away/file.txt"), "more");
  changes = drain(watcher);
  // The message is built only when the check fails, so front() is not called on the empty list of
  // a pass.
  EXPECT_TRUE(changes.empty()) << changes.paths.front();
}

TEST(TreeWatcher, WithoutSubfoldersOnlyTheFolderItself) {
  TempDir tree;
  tree.write("sub/file.txt", "x");
  TreeWatcher watcher(tree.path(), false);
  EXPECT_EQ(watcher.watchCount(), 1U);
  // Made before top.txt, so a report of it would be expected by the time top.txt is seen.
  append(tree.file("sub/file.txt"), "more");
  tree.write("top.txt", "x");
  TreeChanges changes;
  EXPECT_TRUE(gatherPath(watcher, changes, tree.file("top.txt")));
  EXPECT_FALSE(has(changes, tree.file("sub/file.txt")));
}

TEST(TreeWatcher, SeveralFoldersEachAsAsked) {
  TempDir tree;
  tree.write("deep/sub/a.txt", "x");
  tree.write("flat/sub/b.txt", "x");
  // The flag goes with each folder: deep is watched with its subfolder and flat alone, which makes
  // three watches.
  TreeWatcher watcher({{tree.file("deep"), true}, {tree.file("flat"), false}});
  EXPECT_EQ(watcher.watchCount(), 3U);
  append(tree.file("flat/sub/b.txt"), "more");
  append(tree.file("deep/sub/a.txt"), "more");
  tree.write("flat/top.txt", "x");
  TreeChanges changes;
  EXPECT_TRUE(gatherPath(watcher, changes, tree.file("deep/sub/a.txt")));
  EXPECT_TRUE(gatherPath(watcher, changes, tree.file("flat/top.txt")));
  EXPECT_FALSE(has(changes, tree.file("flat/sub/b.txt")));
  // One gone, the other still reports.
  std::filesystem::remove_all(tree.file("flat"));
  changes = {};
  // Waits on the state, not on a path; the waits go on because the watcher learns of the removal
  // through them.
  EXPECT_TRUE(gatherUntil(watcher, changes, [&](const TreeChanges&) {
    return watcher.state() == WatchState::FolderGone;
  }));
  append(tree.file("deep/sub/a.txt"), "again");
  EXPECT_TRUE(gatherPath(watcher, changes, tree.file("deep/sub/a.txt")));
  // One missing folder is enough for this state, even while the other still reports.
  EXPECT_EQ(watcher.state(), WatchState::FolderGone);
}

TEST(TreeWatcher, HiddenNamesLeftOutAreNeitherWatchedNorReported) {
  TempDir tree;
  tree.write(".git/objects/o", "x");
  tree.write("src/a.txt", "x");
  // The third value leaves out names that begin with a dot. That leaves the root and src; objects
  // has no dot of its own but goes with .git above it.
  TreeWatcher watcher({{tree.path(), true, true}});
  EXPECT_EQ(watcher.watchCount(), 2U);
  append(tree.file(".git/objects/o"), "more");
  tree.write("src/.a.txt.swp", "x");
  tree.write("src/b.txt", "x");
  TreeChanges changes;
  EXPECT_TRUE(gatherPath(watcher, changes, tree.file("src/b.txt")));
  const TreeChanges more = drain(watcher);
  // Joins what came with b.txt and what came after it, so a late report of a hidden name is caught
  // too.
  changes.paths.insert(changes.paths.end(), more.paths.begin(), more.paths.end());
  for (const std::string& path : changes.paths) EXPECT_EQ(path, tree.file("src/b.txt"));
}

TEST(TreeWatcher, WhatTheRulesLeaveOutIsNeitherWatchedNorReported) {
  TempDir tree;
  tree.write("node_modules/pkg/index.js", "x");
  tree.write("src/a.txt", "x");
  const std::string modules = tree.file("node_modules");
  // The rule returns true for what is to be left out. It takes node_modules only as a folder, but
  // .log names of either kind. The 0 in the limit's place does not hold the watches down to none:
  // two are expected below.
  TreeWatcher watcher({{tree.path(), true}}, 0, [&](const std::string& path, bool isDirectory) {
    return (isDirectory && path == modules) || path.ends_with(".log");
  });
  EXPECT_EQ(watcher.watchCount(), 2U);
  append(tree.file("node_modules/pkg/index.js"), "more");
  tree.write("src/run.log", "x");
  tree.write("src/b.txt", "x");
  TreeChanges changes;
  EXPECT_TRUE(gatherPath(watcher, changes, tree.file("src/b.txt")));
  const TreeChanges more = drain(watcher);
  changes.paths.insert(changes.paths.end(), more.paths.begin(), more.paths.end());
  for (const std::string& path : changes.paths) EXPECT_EQ(path, tree.file("src/b.txt"));
}

TEST(TreeWatcher, AtTheLimitOfWatchesSaysSo) {
  TempDir tree;
  tree.mkdir("a");
  tree.mkdir("b");
  // The root, a and b need exactly three watches: reaching the limit is still Watching, and only a
  // folder that gets no watch changes the state.
  TreeWatcher within(tree.path(), true, 3);
  EXPECT_EQ(within.state(), WatchState::Watching);
  TreeWatcher past(tree.path(), true, 2);
  EXPECT_EQ(past.state(), WatchState::LimitReached);
  EXPECT_EQ(past.watchCount(), 2U);
  // A folder made later, past the limit, says so too.
  tree.mkdir("c");
  TreeChanges changes;
  // The new folder is still reported, because the root that holds it is watched; only what happens
  // inside c would go unseen.
  EXPECT_TRUE(gatherPath(within, changes, tree.file("c")));
  EXPECT_EQ(within.state(), WatchState::LimitReached);
  EXPECT_GT(systemWatchLimit(), 0U);
}

TEST(TreeWatcher, LostEventsAskForEverything) {
  TempDir tree;
  TreeWatcher watcher(tree.path(), true);
  // Far more events than the system queues (16,384 by default) before any is read.
  for (int i = 0; i < 20000; ++i) {
    const std::string path = tree.file("f" + std::to_string(i));
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    ::close(fd);
  }
  TreeChanges changes;
  // Once the queue overflows, events are dropped and the paths gathered are no longer complete, so
  // `everything` has to stand for the whole tree.
  EXPECT_TRUE(
      gatherUntil(watcher, changes, [](const TreeChanges& seen) { return seen.everything; }));
}

TEST(TreeWatcher, AFolderGoneIsWaitedForAndWalkedWhenBack) {
  TempDir parent;
  const std::string folder = parent.mkdir("tree");
  parent.write("tree/sub/file.txt", "x");
  TreeWatcher watcher(folder, true);
  std::filesystem::remove_all(folder);
  TreeChanges changes;
  EXPECT_TRUE(gatherUntil(watcher, changes, [&](const TreeChanges&) {
    return watcher.state() == WatchState::FolderGone;
  }));
  // The loss alone does not ask for everything; the return of the folder does.
  EXPECT_FALSE(changes.everything);
  parent.write("tree/sub/back.txt", "x");
  changes = {};
  EXPECT_TRUE(
      gatherUntil(watcher, changes, [](const TreeChanges& seen) { return seen.everything; }));
  EXPECT_EQ(watcher.state(), WatchState::Watching);
  // The folder and sub, both made anew, so the watches from before the removal cannot serve them.
  EXPECT_EQ(watcher.watchCount(), 2U);
  append(folder + "/sub/back.txt", "more");
  EXPECT_TRUE(gatherPath(watcher, changes, folder + "/sub/back.txt"));
}

TEST(TreeWatcher, WakeEndsAWaitWithoutLimit) {
  TempDir tree;
  TreeWatcher watcher(tree.path(), true);
  // The pause gives the main thread time to enter its wait, so that wake has a running wait to
  // end.
  std::thread waker([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    watcher.wake();
  });
  TreeChanges changes;
  // -1 waits without limit: if wake failed, the test would hang here, not fail.
  watcher.wait(-1, changes);
  waker.join();
  EXPECT_TRUE(changes.empty());
  int fds[2] = {};
  ASSERT_EQ(::pipe(fds), 0);
  ASSERT_EQ(::write(fds[1], "x", 1), 1);
  // The byte is already in the pipe, so the descriptor passed as the third argument is readable
  // and ends the wait.
  watcher.wait(-1, changes, fds[0]);
  ::close(fds[0]);
  ::close(fds[1]);
}

}  // namespace
}  // namespace quillonet::platform
