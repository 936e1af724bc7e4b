// TreeWatcher: the changes under some folders as the system reports them (inotify on
// Linux): a watch on each folder and, when asked, on every folder under it, added as
// folders appear and dropped as they go. Nothing runs while nothing changes: wait() blocks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace quillonet::platform {

// One folder watched: held without its trailing '/' ("" is the root).
struct WatchedFolder {
  std::string path;
  bool subfolders = true;
  // What lies under a name that begins with '.' (a .git folder, an editor's swap file) is
  // neither watched nor reported.
  bool hiddenLeftOut = false;
};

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
  // A folder is not there (deleted, moved away, unmounted): nothing of it is watched
  // until it comes back, which wait() looks for every few seconds. Said before the limit.
  FolderGone,
  // The system gives no watches at all.
  Failed,
};

// Whether a path under the folders is of no interest (an index's rules leave it out): a
// folder it says so of is not watched, and no change of such a path is reported.
using WatchLeftOut = std::function<bool(const std::string& path, bool isDirectory)>;

class TreeWatcher {
 public:
  // Watches each of `folders`. `watchLimit` caps the folders watched (0: as many as the
  // system allows); past it the watcher acts as it does at the system's limit. What
  // `leftOut` (when given) says of is neither watched nor reported.
  explicit TreeWatcher(std::vector<WatchedFolder> folders, std::size_t watchLimit = 0,
                       WatchLeftOut leftOut = {});
  // Watches `folder`, and every folder under it when `subfolders`.
  TreeWatcher(std::string folder, bool subfolders, std::size_t watchLimit = 0)
      : TreeWatcher(std::vector<WatchedFolder>{{std::move(folder), subfolders}}, watchLimit) {}
  ~TreeWatcher();
  TreeWatcher(const TreeWatcher&) = delete;
  TreeWatcher& operator=(const TreeWatcher&) = delete;

  WatchState state() const;
  std::size_t watchCount() const { return m_watched.size(); }

  // Blocks until a change comes, `timeoutMs` passes (negative: no limit), wake() is
  // called or `alsoWakeFd` (when not negative) becomes readable, and adds what changed
  // to `changes`. A folder gone is looked for again every few seconds, whatever the
  // timeout; when it is back, `changes` asks for everything.
  void wait(int timeoutMs, TreeChanges& changes, int alsoWakeFd = -1);
  // Ends the wait() of another thread at once (or the next one). Safe in a signal handler.
  void wake();

 private:
  // A folder of those asked for, and what tells that it is there.
  struct Root {
    WatchedFolder folder;
    // The device it was on when the watch began, and that of its parent: an unmounted
    // folder is still there, but empty and on its parent's device.
    std::uint64_t device = 0;
    std::uint64_t parentDevice = 0;
    bool gone = true;
  };
  struct Watched {
    std::string path;
    std::size_t root = 0;
  };

  void watchRoot(std::size_t root);
  void watchFolder(const std::string& folder, std::size_t root);
  void watchTree(const std::string& folder, std::size_t root);
  void forgetTree(const std::string& folder);
  void forgetWatch(int wd);
  void readEvents(TreeChanges& changes);
  // True when a folder gone is back (and `changes` asks for everything).
  bool lookForFolders(TreeChanges& changes);
  bool present(const Root& root) const;
  bool anyGone() const;

  std::vector<Root> m_roots;
  const std::size_t m_watchLimit;
  const WatchLeftOut m_leftOut;
  int m_inotify = -1;
  int m_wake = -1;
  bool m_limitReached = false;
  std::unordered_map<int, Watched> m_watched;
  std::unordered_map<std::string, int> m_watchOf;
};

// The system's limit of watches of one user (fs.inotify.max_user_watches), 0 when it
// cannot be read.
std::size_t systemWatchLimit();

}  // namespace quillonet::platform
