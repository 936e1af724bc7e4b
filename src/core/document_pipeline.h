// DocumentPipeline: the walk of a build and the reading of its documents done ahead of
// the build, on every core. One thread walks the tree as the build would, each directory
// scanned once per pattern; workers take the documents it finds, add their words to the
// dictionary, all at once (SharedWordDictionary), and keep each one's word numbers in a
// buffer of its own; the build takes directories and documents in walk order and appends
// the numbers to the store itself, so that the rows and every message are those of a
// build on one core. Bounded: at most kHeldBytesMax bytes of numbers are held at a time,
// and kPreparedBytesMax for one document; a document whose words do not fit is left to
// the build to read itself.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "core/kept_documents.h"
#include "core/walk_exclusions.h"
#include "documents/document_reader.h"
#include "state/index_store.h"
#include "support/bounded_string.h"

namespace quillonet {

inline constexpr std::size_t kPreparedBytesMax = 4 << 20;
inline constexpr std::size_t kHeldBytesMax = 16 << 20;

// One document as a worker left it.
struct PreparedDocument {
  // The whole path, as the walk found it.
  std::string path;
  // False when the entry is no document (a directory, or one that cannot be read).
  bool isDocument = false;
  // 0, or the error code of the open (nothing was read).
  std::int32_t openCode = 0;
  // 0, or the error code of a read that failed: the numbers are the words before it, so
  // that the build knows whether it would have come that far.
  std::int32_t readCode = 0;
  // Why the document reader gave up on its content, when it did.
  documents::ReadFailure failure = documents::ReadFailure::kNone;
  // False when its words did not fit the buffer: the build reads the document itself.
  bool complete = false;
  // The words in the order the build would record them, as their numbers in the
  // dictionary, to which the worker added them.
  std::vector<std::uint32_t> numbers;
  // The bytes of kHeldBytesMax this document holds.
  std::size_t heldBytes = 0;
  // What its file was before it was read, when the walk stamps its documents.
  DocumentStamp stamp;
  // The document of the index before an update whose rows it keeps (nothing was read),
  // or 0.
  std::int32_t kept = 0;
};

class DocumentPipeline {
 public:
  struct Walk {
    // Walked one after the other, each with its subdirectories or without.
    std::vector<IndexedFolder> folders;
    bool classic = false;  // the classic walk, cuts and registered paths (tree_walk.h)
    std::vector<Text250> patterns;
    // Each document is stamped before it is read; one that `kept` finds is not read.
    bool stamping = false;
    const KeptDocuments* kept = nullptr;
    // What the walk leaves out (WalkExclusions); the classic walk takes everything.
    const IndexScope* leaving = nullptr;
  };
  // Walks as `walk` says and reads the documents through the document reader with
  // `switches` and the stop words of `store` on `workers` threads, adding their words to
  // `words`. When no thread can be started, running() is false. While the build waits
  // for a document, `whileWaiting` runs every few milliseconds on the build's thread.
  DocumentPipeline(Walk walk, const IndexStore& store, SharedWordDictionary& words,
                   const documents::DocumentSwitches& switches, int workers,
                   std::function<void()> whileWaiting = {});
  DocumentPipeline(const DocumentPipeline&) = delete;
  DocumentPipeline& operator=(const DocumentPipeline&) = delete;
  // Stops the walk and the workers and waits for them.
  ~DocumentPipeline();

  bool running() const { return !m_threads.empty(); }
  // The walk ran out of memory: it ended early, and the index would miss directories.
  bool outOfMemory() const { return m_outOfMemory.load(); }
  // From now on the documents are only found, not read: the build reads each one
  // itself (its word table is full, and a full table stops every document early).
  void stopReading() { m_reading.store(false, std::memory_order_relaxed); }
  // The patterns the walk scans each directory with, in order.

  // The next directory of the walk, with the error code of its listing (0 when it could be
  // read); whatever the build did not take of the directory before is dropped. False at
  // the end of the walk.
  bool nextDirectory(std::string& directory, std::int32_t& listingError);
  // The next document of the scan with pattern number `pattern` of the current
  // directory, once its words are ready; documents of earlier scans the build did not
  // take are dropped. nullptr when that scan has no more. Valid until the next call.
  const PreparedDocument* nextDocument(std::size_t pattern);

 private:
  struct Slot;
  class Walker;
  class Worker;

  struct Entry {
    std::size_t pattern;
    std::string path;
    // An update's walk looks at each entry itself: a document it keeps (or no document)
    // needs no worker.
    bool looked = false;
    bool isDocument = false;
    DocumentStamp stamp;
    std::int32_t kept = 0;
  };
  // Walker side: a directory and the entries of its scans, in order; false when the
  // pipeline is stopping.
  bool push(const std::string& directory, std::int32_t listingError,
            const std::vector<Entry>& entries);
  Slot* freeSlot(std::unique_lock<std::mutex>& lock);
  void wakeWorkers();
  void walkEnded();
  // `worker` is nullptr when it could not be made: the build reads every document itself.
  void work(Worker* worker);
  void stop();
  // Build side, under the lock.
  void release();
  void drop(Slot& slot);
  void vacate(Slot& slot);
  Slot* head(std::unique_lock<std::mutex>& lock);
  // Waits until the slot of `sequence` may be done, or a while.
  void waitForSlot(std::unique_lock<std::mutex>& lock, std::uint64_t sequence);

  const Walk m_walk;
  const std::function<void()> m_whileWaiting;
  std::mutex m_mutex;
  std::condition_variable m_spaceFreed;
  std::condition_variable m_queued;
  std::condition_variable m_done;
  std::vector<Slot> m_slots;
  std::uint64_t m_produced = 0;  // slots the walk has filled
  std::uint64_t m_claimed = 0;   // slots handed to a worker (or passed over)
  std::uint64_t m_consumed = 0;  // slots the build has taken or dropped
  bool m_holding = false;        // the build holds the document at m_consumed
  bool m_walkEnded = false;
  bool m_stopping = false;
  // Who waits for what, so that a wake-up goes only to a thread that can go on: the walk
  // waits until a quarter of the slots is free, the build for one slot.
  bool m_walkerWaiting = false;
  bool m_buildWaiting = false;
  std::uint64_t m_buildWaitsFor = 0;
  int m_idleWorkers = 0;
  // The bytes of words held by documents not yet taken, out of kHeldBytesMax.
  std::atomic<std::size_t> m_heldBytes = 0;
  std::atomic<bool> m_reading = true;
  std::atomic<bool> m_outOfMemory = false;
  // stop() was called: the walk ends at its next directory.
  std::atomic<bool> m_stopAsked = false;
  std::vector<std::thread> m_threads;
};

}  // namespace quillonet
