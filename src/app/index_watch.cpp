/*
 * One thread runs a loop: it waits for the earliest due time or a change in the tree, hands the
 * changes to the coalescer, then lets the update and the save each decide whether their time has
 * come. The hooks do the work on the index, and their results move the coalescer's due times. The
 * loop works on one clock reading per pass, refreshed after each call that may take long. Only the
 * stop flag and the watcher's wake are meant for other threads.
 */
#include "app/index_watch.h"

#include <algorithm>
#include <climits>
#include <utility>

#include "core/scope_rules.h"
#include "platform/memory_info.h"
#include "support/decimal.h"

namespace quillonet {

IndexWatch::IndexWatch(IndexWatchSettings settings, IndexWatchHooks hooks)
    : m_settings(std::move(settings)),
      m_hooks(std::move(hooks)),
      m_coalescer(m_settings.times),
      m_watcher(m_settings.folders, m_settings.watchLimit, m_settings.leftOut) {}

std::vector<platform::WatchedFolder> watchedFolders(const IndexStore& store,
                                                    bool subfoldersUnsaid) {
  std::vector<platform::WatchedFolder> folders;
  for (const IndexedFolder& folder : store.scope.folders)
    folders.push_back({folder.path, folder.subfolders, !store.scope.everything});
  // An index that records no folders still gives one entry, so the list is never empty.
  if (folders.empty()) folders.push_back({store.indexedDirectory(), subfoldersUnsaid});
  return folders;
}

platform::WatchLeftOut leftOutOfIndex(const IndexStore& store) {
  if (store.scope.folders.empty()) return {};
  return [rules = ScopeRules(store.scope)](const std::string& path, bool isDirectory) {
    return rules.leftOut(path, isDirectory);
  };
}

void IndexWatch::stop() {
  // The flag is set before the wake: a loop woken first could find it still false and go back to
  // waiting.
  m_stop.store(true);
  m_watcher.wake();
}

int IndexWatch::timeoutUntil(std::int64_t due, std::int64_t now) const {
  // A wait of -1 has no end. Otherwise a due time of 5000 at 4200 gives 800, and one already past
  // gives 0, so the wait returns at once.
  if (due == kNever) return -1;
  return static_cast<int>(std::clamp<std::int64_t>(due - now, 0, INT_MAX));
}

// Where the system watches too little, a walk of everything every interval; the user is
// told once.
void IndexWatch::noteState(std::int64_t now) {
  const platform::WatchState state = m_watcher.state();
  if (state != platform::WatchState::LimitReached && state != platform::WatchState::Failed) return;
  if (!m_limitTold) {
    m_limitTold = true;
    const std::size_t limit = platform::systemWatchLimit();
    if (m_hooks.notice)
      m_hooks.notice(watchLimitLine(limit), watchLimitAdvice(limit, m_settings.walkIntervalMs));
  }
  // The first pass here only sets the time: at 1000 with an interval of 60000 the walk is due at
  // 61000. If the loop gets there at 61500, the next is due at 121500, so late walks do not pile
  // up.
  if (m_nextWalk == kNever) m_nextWalk = now + m_settings.walkIntervalMs;
  if (now < m_nextWalk) return;
  m_coalescer.addEverything(now);
  m_nextWalk = now + m_settings.walkIntervalMs;
}

void IndexWatch::updateIfDue(std::int64_t now) {
  // A folder gone keeps its documents: what changed is looked at once it is back.
  if (m_watcher.state() == platform::WatchState::FolderGone) return;
  const ChangeBatch batch = m_coalescer.takeBatch(now);
  if (batch.empty()) return;
  const UpdateOutcome outcome = m_hooks.update(batch);
  // The tables of the index before, freed, go back to the system: a watch that runs for
  // days holds its index and little more.
  platform::returnFreeMemory();
  switch (outcome) {
    case UpdateOutcome::Changed:
      // The clock is read again because the update may have taken long; the time it took must not
      // count as quiet.
      m_coalescer.updated(m_hooks.clock());
      break;
    case UpdateOutcome::Unchanged:
      break;
    case UpdateOutcome::Busy:
      m_coalescer.putBack(batch, m_hooks.clock());
      break;
  }
}

void IndexWatch::saveIfDue(std::int64_t now, bool last) {
  // The last save skips the wait for the due time, but still writes nothing when nothing is
  // unsaved.
  if (!m_coalescer.unsaved() || (!last && m_coalescer.saveDueAt() > now)) return;
  const bool saved = m_hooks.save();
  platform::returnFreeMemory();
  if (saved) {
    m_coalescer.saved(m_hooks.clock());
    return;
  }
  // Tried again after the next quiet period, not at once.
  m_coalescer.saved(now);
  m_coalescer.updated(now);
}

void IndexWatch::run(int wakeFd, const std::function<bool()>& stopAsked) {
  const auto stopping = [&] { return m_stop.load() || (stopAsked && stopAsked()); };
  std::int64_t now = m_hooks.clock();
  m_coalescer.addEverything(now);
  noteState(now);
  while (!stopping()) {
    const bool gone = m_watcher.state() == platform::WatchState::FolderGone;
    // While a folder is gone its batch stays untaken, so its due time must not count: once past,
    // it would make each wait return at once.
    const std::int64_t due =
        std::min({gone ? kNever : m_coalescer.batchDueAt(), m_coalescer.saveDueAt(), m_nextWalk});
    platform::TreeChanges changes;
    m_watcher.wait(timeoutUntil(due, now), changes, wakeFd);
    // Changes that arrive together with the stop are dropped; the save below covers only updates
    // already made.
    if (stopping()) break;
    now = m_hooks.clock();
    for (const std::string& path : changes.paths) m_coalescer.add(path, now);
    if (changes.everything) m_coalescer.addEverything(now);
    noteState(now);
    updateIfDue(now);
    saveIfDue(m_hooks.clock(), false);
  }
  saveIfDue(m_hooks.clock(), true);
}

std::string watchLimitLine(std::size_t limit) {
  if (limit == 0) return "The system gives no more watches of folders for their changes";
  return "The system's limit of watched folders is reached (fs.inotify.max_user_watches = " +
         decimal(static_cast<std::int64_t>(limit)) + ")";
}

std::string watchLimitAdvice(std::size_t limit, std::int64_t walkIntervalMs) {
  // Four times the limit, but at least 524288: 8192 gives 524288, and 524288 gives 2097152.
  const std::int64_t raised = std::max<std::int64_t>(524288, static_cast<std::int64_t>(limit) * 4);
  return "Changes are now looked for by a walk every " + decimal(walkIntervalMs / 1000) +
         " seconds. To raise the limit: sudo sysctl fs.inotify.max_user_watches=" +
         decimal(raised) + " (and a line fs.inotify.max_user_watches=" + decimal(raised) +
         " in /etc/sysctl.d/ to keep it)";
}

}  // namespace quillonet
