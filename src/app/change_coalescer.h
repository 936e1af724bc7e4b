// ChangeCoalescer: the changes a watcher reports, gathered into batches for the update of
// the index and into saves of its file, by a clock in milliseconds that it is handed
// (a monotonic tick count; a test hands its own).
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace quillonet {

// No time at all: nothing is due.
inline constexpr std::int64_t kNever = std::numeric_limits<std::int64_t>::max();

// What one update looks at.
struct ChangeBatch {
  // Files and folders that changed (a folder stands for all it holds), sorted, each once.
  std::vector<std::string> paths;
  // Everything is to be looked at (changes were lost, or the tree came back).
  bool everything = false;

  bool empty() const { return paths.empty() && !everything; }
};

struct CoalescingTimes {
  // A batch waits until no path new to it has come for this long: a burst (a checkout of
  // thousands of files) ends before it is taken, as one update.
  std::int64_t settleMs = 250;
  // ...but no longer than this after its first change, so that a steady stream of
  // changes still gets read.
  std::int64_t longestWaitMs = 1500;
  // A path is taken at most once this often: a file written many times a second (a
  // log) is read once per interval, and its changes meanwhile hold nothing else back.
  std::int64_t pathIntervalMs = 3000;
  // The save waits until no update has come for this long...
  std::int64_t saveQuietMs = 1000;
  // ...but no longer than this after the first update it would save...
  std::int64_t longestUnsavedMs = 30000;
  // ...and comes at most once this often.
  std::int64_t saveIntervalMs = 3000;
};

class ChangeCoalescer {
 public:
  explicit ChangeCoalescer(CoalescingTimes times = {}) : m_times(times) {}

  // `path` changed at `now`.
  void add(std::string_view path, std::int64_t now);
  // Everything is to be looked at, from `now`.
  void addEverything(std::int64_t now);
  // When the next batch may be due (kNever: nothing waits). takeBatch() at that time may
  // still find none due, and tell a later time.
  std::int64_t batchDueAt() const;
  // The batch due at `now`, and nothing waits for it any more; empty when none is due.
  ChangeBatch takeBatch(std::int64_t now);
  // Puts a batch that could not be used back, as changes at `now`.
  void putBack(const ChangeBatch& batch, std::int64_t now);

  // An update changed the index at `now`; its save is due after the quiet period.
  void updated(std::int64_t now);
  bool unsaved() const { return m_unsaved; }
  // When the save is due (kNever: nothing unsaved).
  std::int64_t saveDueAt() const;
  // The index was saved at `now`.
  void saved(std::int64_t now);

  // The earlier of batchDueAt() and saveDueAt().
  std::int64_t nextDueAt() const;

 private:
  void release(std::int64_t now);
  void took(std::int64_t at);

  const CoalescingTimes m_times;
  // The paths that wait and may be taken, and the first and last of their changes.
  std::unordered_set<std::string> m_waiting;
  std::int64_t m_firstChange = kNever;
  std::int64_t m_lastChange = kNever;
  bool m_everything = false;
  // Paths changed within their interval, held until it ends: path -> end of interval.
  std::unordered_map<std::string, std::int64_t> m_held;
  // When each path was last taken, while its interval lasts.
  std::unordered_map<std::string, std::int64_t> m_lastTaken;

  bool m_unsaved = false;
  std::int64_t m_firstUnsaved = 0;
  std::int64_t m_lastUpdate = 0;
  std::int64_t m_lastSave = std::numeric_limits<std::int64_t>::min() / 2;
};

}  // namespace quillonet
