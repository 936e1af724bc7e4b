// TreeWatcher: the changes under one folder as the system reports them (inotify on Linux):
// a watch on the folder and, when asked, on every folder under it, added as folders
// appear and dropped as they go. Nothing runs while nothing changes: wait() blocks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace quillonet::platform {

// What changed since the last wait.
struct TreeChanges {
  // Files and folders created, written, deleted, or moved in, out or within the tree, in
  // the order they were reported (a path may come more than once). A folder stands for
  // all it holds.
  std::vector<std::string> paths;
  // Changes may have been lost (the system's queue overflowed, the folder came back):
  // only a walk of everything finds what changed.
  bool everything = false;

  bool empty() const { return paths.empty() && !everything; }
};

enum class WatchState {
  Watching,
  // The system's limit of watches was reached: the folders past it are not watched, and
  // only a walk finds their changes.
  LimitReached,
  // The folder is not there (deleted, moved away, unmounted): nothing is watched until it
  // comes back, which wait() looks for every few seconds.
  FolderGone,
  // The system gives no watches at all.
  Failed,
};

class TreeWatcher {
 public:
  // Watches `folder` ("" is the root), and every folder under it when `subfolders`.
  // `watchLimit` caps the folders watched (0: as many as the system allows); past it the
  // watcher acts as it does at the system's limit.
  TreeWatcher(std::string folder, bool subfolders, std::size_t watchLimit = 0);
  ~TreeWatcher();
  TreeWatcher(const TreeWatcher&) = delete;
  TreeWatcher& operator=(const TreeWatcher&) = delete;

  WatchState state() const { return m_state; }
  std::size_t watchCount() const { return m_pathOf.size(); }

  // Blocks until a change comes, `timeoutMs` passes (negative: no limit), wake() is
  // called or `alsoWakeFd` (when not negative) becomes readable, and adds what changed
  // to `changes`. A folder gone is looked for again every few seconds, whatever the
  // timeout; when it is back, `changes` asks for everything.
  void wait(int timeoutMs, TreeChanges& changes, int alsoWakeFd = -1);
  // Ends the wait() of another thread at once (or the next one). Safe in a signal handler.
  void wake();

 private:
  void watchFolder(const std::string& folder);
  void watchTree(const std::string& folder);
  void forgetTree(const std::string& folder);
  void forgetWatch(int wd);
  void readEvents(TreeChanges& changes);
  void lookForFolder(TreeChanges& changes);
  bool folderPresent() const;

  const std::string m_folder;
  const bool m_subfolders;
  const std::size_t m_watchLimit;
  int m_inotify = -1;
  int m_wake = -1;
  WatchState m_state = WatchState::Failed;
  // The device the folder was on when the watch began, and that of its parent: an
  // unmounted folder is still there, but empty and on its parent's device.
  std::uint64_t m_device = 0;
  std::uint64_t m_parentDevice = 0;
  std::unordered_map<int, std::string> m_pathOf;
  std::unordered_map<std::string, int> m_watchOf;
};

// The system's limit of watches of one user (fs.inotify.max_user_watches), 0 when it
// cannot be read.
std::size_t systemWatchLimit();

}  // namespace quillonet::platform
