// IndexWatch: keeps an index current with its folder while it runs. The tree watcher's
// changes, gathered by the coalescer, become updates; the updates, after a quiet period,
// a save. Where the system watches too little, a walk of everything stands in.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/change_coalescer.h"
#include "platform/tree_watcher.h"
#include "state/index_store.h"

namespace quillonet {

// What became of one update.
enum class UpdateOutcome {
  Changed,    // the index changed: a save is due
  Unchanged,  // nothing of the index changed
  Busy,       // other work had the index: the batch waits and is tried again
};

struct IndexWatchHooks {
  // Brings the index up to date with what `batch` names; called on the watch's thread.
  std::function<UpdateOutcome(const ChangeBatch& batch)> update;
  // Saves the index to its file; false when it could not be (the save has said why, and
  // is tried again after the next quiet period).
  std::function<bool()> save;
  // Tells the user something once (the limit of watches reached).
  std::function<void(const std::string& line1, const std::string& line2)> notice;
  // The clock, in milliseconds that never go back.
  std::function<std::int64_t()> clock;
};

struct IndexWatchSettings {
  std::vector<platform::WatchedFolder> folders;
  CoalescingTimes times;
  // How often everything is walked where the system does not watch it all.
  std::int64_t walkIntervalMs = 60000;
  // See TreeWatcher; 0: the system's limit.
  std::size_t watchLimit = 0;
  // What the index's rules leave out (leftOutOfIndex): neither watched nor updated for.
  platform::WatchLeftOut leftOut;
};

class IndexWatch {
 public:
  IndexWatch(IndexWatchSettings settings, IndexWatchHooks hooks);
  IndexWatch(const IndexWatch&) = delete;
  IndexWatch& operator=(const IndexWatch&) = delete;

  // Runs until stop() is called, or `stopAsked` says so when `wakeFd` (when not negative)
  // becomes readable or any other wait ends: first
  // a walk of everything (the index may be older than the tree), then an update for each
  // batch of changes, a save after each quiet period, and a last save of what is unsaved.
  // While a folder is gone nothing is updated: the index keeps its documents until the
  // folder is back, and is then walked. Blocks in the system's wait while nothing changes.
  void run(int wakeFd = -1, const std::function<bool()>& stopAsked = {});
  // Ends run() soon, from any thread.
  void stop();

 private:
  void noteState(std::int64_t now);
  void updateIfDue(std::int64_t now);
  void saveIfDue(std::int64_t now, bool last);
  int timeoutUntil(std::int64_t due, std::int64_t now) const;

  const IndexWatchSettings m_settings;
  const IndexWatchHooks m_hooks;
  ChangeCoalescer m_coalescer;
  platform::TreeWatcher m_watcher;
  std::atomic<bool> m_stop{false};
  bool m_limitTold = false;
  std::int64_t m_nextWalk = kNever;
};

// The folders of the index in `store` as its update walks them: those it records (hidden
// files and folders left out unless it takes everything), or its indexed directory, with
// its subfolders when `subfoldersUnsaid`.
std::vector<platform::WatchedFolder> watchedFolders(const IndexStore& store, bool subfoldersUnsaid);

// What the walk of the index in `store` leaves out (hidden names, what ignore files and the
// user's patterns exclude), as its update would; nothing for an index that records no
// folders (a text index file, a classic build).
platform::WatchLeftOut leftOutOfIndex(const IndexStore& store);

// The two lines that tell the limit of watches reached: the limit by its name and value,
// what is done instead, and how to raise it.
std::string watchLimitLine(std::size_t limit);
std::string watchLimitAdvice(std::size_t limit, std::int64_t walkIntervalMs);

}  // namespace quillonet
