#include "core/document_pipeline.h"

#include <algorithm>
#include <cassert>
#include <chrono>
#include <cstring>
#include <new>
#include <optional>
#include <system_error>
#include <thread>

#include "core/block_file.h"
#include "core/document_file.h"
#include "core/tree_walk.h"
#include "core/word_extraction.h"
#include "core/word_sink.h"
#include "state/shared_word_dictionary.h"
#include "state/word_dictionary.h"

namespace quillonet {
namespace {

// Slots per worker: enough that every worker finds a document while the build waits for
// the oldest one, or goes through a run of directories without documents.
constexpr std::size_t kSlotsPerWorker = 64;
// The threads that look at the entries of an update's walk.
constexpr std::size_t kLookingThreads = 8;

// A share of kHeldBytesMax is taken this many bytes at a time.
constexpr std::size_t kHeldStep = 4 * 1024;
// How often the build, waiting for a document, lets `whileWaiting` run.
constexpr std::chrono::milliseconds kWaitingInterval{20};

// A buffer larger than this is given back when its document is done with.
constexpr std::size_t kKeptBufferMax = 16 * 1024;

// The words of one document, added to the dictionary a batch at a time, as numbers into
// its buffer, up to kPreparedBytesMax bytes and within the pipeline's share of
// kHeldBytesMax. Once the buffer is full the document is the build's to read, and no more
// words are added.
class BufferSink final : public WordSink {
 public:
  BufferSink(SharedWordDictionary& dictionary, std::atomic<std::size_t>& heldBytes)
      : m_dictionary(dictionary), m_heldBytes(heldBytes) {}
  void begin(PreparedDocument& document) {
    m_document = &document;
    m_full = false;
    m_pending = 0;
  }
  // The words kept since the last batch go to the dictionary; false when they could not.
  bool finish() { return flush() && !m_full; }
  Kept keep(std::string_view word) override {
    const std::size_t size = sizeof(std::uint32_t) * (m_document->numbers.size() + m_pending + 1);
    if (m_full || size > kPreparedBytesMax || (size > m_document->heldBytes && !holdMore())) {
      m_full = true;
      return Kept::NoRoom;
    }
    char* at = m_text + m_pending * WORD_BYTES_MAX;
    std::memcpy(at, word.data(), word.size());
    m_words[m_pending] = {at, word.size()};
    m_hashes[m_pending] = WordDictionary::hashOf(word);
    if (++m_pending == kBatch && !flush()) {
      m_full = true;
      return Kept::NoRoom;
    }
    return Kept::Yes;
  }

 private:
  static constexpr std::size_t kBatch = 256;

  // Without the memory for a word the document is left to the build, which meets the
  // lack of memory itself if it is still there.
  bool flush() {
    std::vector<std::uint32_t>& numbers = m_document->numbers;
    const std::size_t count = m_pending;
    m_pending = 0;
    if (m_full || count == 0) return !m_full;
    const std::size_t before = numbers.size();
    numbers.resize(before + count);
    if (m_dictionary.intern(m_words, m_hashes, count, numbers.data() + before)) return true;
    m_full = true;
    return false;
  }
  bool holdMore() {
    if (m_heldBytes.fetch_add(kHeldStep) + kHeldStep > kHeldBytesMax) {
      m_heldBytes.fetch_sub(kHeldStep);
      return false;
    }
    m_document->heldBytes += kHeldStep;
    return true;
  }

  SharedWordDictionary& m_dictionary;
  std::atomic<std::size_t>& m_heldBytes;
  PreparedDocument* m_document = nullptr;
  bool m_full = false;
  std::size_t m_pending = 0;
  std::string_view m_words[kBatch];
  std::uint32_t m_hashes[kBatch];
  char m_text[kBatch * WORD_BYTES_MAX];
};

}  // namespace

struct DocumentPipeline::Slot {
  enum class Kind { Directory, Document };
  enum class State { Free, Queued, Working, Done };
  Kind kind = Kind::Directory;
  State state = State::Free;
  // The worker's result is not wanted: the slot is freed when it is done.
  bool abandoned = false;
  std::uint64_t sequence = 0;
  std::string directory;          // of a directory
  std::int32_t listingError = 0;  // of a directory that could not be read
  std::size_t pattern = 0;
  bool skipHeader = false;
  // The walk looked at the entry: isDocument, the stamp and kept are set.
  bool looked = false;
  PreparedDocument document;

  // The slot taken again by the walk is a new one, whatever its entry before left in it:
  // only the buffer of numbers is kept, empty, for the words of the next document.
  void renew(std::uint64_t newSequence) {
    assert(state == State::Free && document.heldBytes == 0);
    std::vector<std::uint32_t> numbers = std::move(document.numbers);
    numbers.clear();
    *this = Slot();
    sequence = newSequence;
    document.numbers = std::move(numbers);
  }
};

class DocumentPipeline::Walker final : public TreeVisitor {
 public:
  explicit Walker(DocumentPipeline& pipeline) : m_pipeline(pipeline) {}

  bool visitDirectory(const std::string& directory,
                      const platform::DirectoryListing& listing) override {
    // The directory's entries go to the workers at once, who read their attributes.
    m_entries.clear();
    const Walk& walk = m_pipeline.m_walk;
    if (m_exclusions) m_exclusions->enter(directory);
    for (std::size_t p = 0; p < walk.patterns.size(); ++p) {
      const bool skipHeader = patternHasWpdHeader(walk.patterns[p].view());
      scanEntries(directory, walk.patterns[p], walk.classic, listing, [&](const std::string& path) {
        if (m_exclusions && m_exclusions->leftOut(path, false)) return true;
        Entry& entry = m_entries.emplace_back(Entry{p, path, false, false, {}, 0});
        // An update looks at each entry here: most are kept, and a worker's turn for each
        // costs more than the look.
        if (walk.kept != nullptr && !m_collecting) {
          entry.looked = true;
          entry.isDocument = isStampedDocument(listing, directory, path, skipHeader, entry.stamp);
          if (entry.isDocument) entry.kept = walk.kept->find(path, entry.stamp);
        }
        return true;
      });
    }
    if (!m_collecting) return m_pipeline.push(directory, listing.readError(), m_entries);
    m_collected.push_back({directory, listing.readError(), std::move(m_entries)});
    m_entries = {};
    return true;
  }
  bool includeSubdirectories() override { return m_subdirectories; }
  // The walk of an update pushes nothing until its end: it asks on the way.
  bool walkStopped() override { return m_pipeline.m_stopAsked.load(std::memory_order_relaxed); }
  bool walksInto(const std::string& directory) override {
    return !m_exclusions || !m_exclusions->leftOut(directory, true);
  }
  // An update's walk: every directory's entries first, then their looks on every core,
  // then the directories to the pipeline in order. False when the pipeline is stopping.
  bool walkLookingAhead(const std::vector<IndexedFolder>& folders, std::size_t threads) {
    m_collecting = true;
    for (const IndexedFolder& folder : folders)
      if (!walk(folder)) return false;
    std::vector<Entry*> entries;
    for (Collected& directory : m_collected)
      for (Entry& entry : directory.entries) entries.push_back(&entry);
    const Walk& walk = m_pipeline.m_walk;
    const auto look = [&](std::size_t first, std::size_t end) noexcept {
      for (std::size_t i = first; i < end; ++i) {
        Entry& entry = *entries[i];
        const bool skipHeader = patternHasWpdHeader(walk.patterns[entry.pattern].view());
        entry.looked = true;
        entry.isDocument = isStampedDocument(entry.path, skipHeader, entry.stamp);
        if (entry.isDocument) entry.kept = walk.kept->find(entry.path, entry.stamp);
      }
    };
    {
      std::vector<std::jthread> lookers;
      for (std::size_t t = 0; t < threads; ++t) {
        const std::size_t first = entries.size() * t / threads;
        const std::size_t end = entries.size() * (t + 1) / threads;
        try {
          lookers.emplace_back(look, first, end);
        } catch (const std::system_error&) {
          look(first, end);
        }
      }
    }
    for (const Collected& directory : m_collected)
      if (!m_pipeline.push(directory.directory, directory.listingError, directory.entries))
        return false;
    return true;
  }
  // False when the pipeline is stopping.
  bool walk(const IndexedFolder& folder) {
    m_subdirectories = folder.subfolders;
    if (m_pipeline.m_walk.leaving != nullptr)
      m_exclusions.emplace(folder.path, *m_pipeline.m_walk.leaving);
    return walkTree(folder.path, m_pipeline.m_walk.classic, *this);
  }

 private:
  DocumentPipeline& m_pipeline;
  bool m_subdirectories = true;
  std::optional<WalkExclusions> m_exclusions;
  std::vector<Entry> m_entries;
  struct Collected {
    std::string directory;
    std::int32_t listingError = 0;
    std::vector<Entry> entries;
  };
  bool m_collecting = false;
  std::vector<Collected> m_collected;
};

class DocumentPipeline::Worker {
 public:
  Worker(const IndexStore& store, SharedWordDictionary& words,
         const documents::DocumentSwitches& switches, const Walk& walk,
         std::atomic<std::size_t>& heldBytes)
      : m_sink(words, heldBytes),
        m_assembler(store, m_sink, switches.rawDocuments, wordSplitter(), switches.words),
        m_switches(switches),
        m_classic(walk.classic),
        m_stamping(walk.stamping) {}

  // As the build reads a document: opened by its whole path, its name's words taken
  // from the path as it is registered. `document` is as the walk left it in a renewed
  // slot: its path, every other field at its first value.
  // `looked`: the walk has looked at the entry (an update's), and left it to be read.
  void prepare(bool skipHeader, bool looked, const std::atomic<bool>& reading,
               PreparedDocument& document) {
    // Stamped before it is read: a change while it is read shows at the next update.
    if (!looked) {
      document.isDocument = m_stamping
                                ? isStampedDocument(document.path, skipHeader, document.stamp)
                                : isDocumentEntry(document.path);
    }
    if (!document.isDocument || document.kept != 0) return;
    if (!reading.load(std::memory_order_relaxed)) return;
    // Without the memory for its words the document is left to the build, which meets
    // the lack of memory itself if it is still there.
    try {
      document.openCode = openDocumentFile(m_file, document.path, m_switches, m_bytes);
      // A file that grows while it is read is read as far as its stamp says.
      if (document.openCode == 0 && document.stamp.recorded())
        m_file.endFileAt(document.stamp.size);
      if (document.openCode == 0) {
        m_sink.begin(document);
        m_assembler.beginDocument();
        m_assembler.extractDocumentWords(registeredPath(document.path, m_classic), m_file,
                                         skipHeader);
        m_file.close();
        document.readCode = m_file.readError();
        document.complete = m_sink.finish() && !m_assembler.outOfMemory();
        document.failure = m_bytes.failure;
      }
    } catch (const std::bad_alloc&) {
      m_file.close();
      document.openCode = 0;
      document.readCode = 0;
      document.complete = false;
    }
    m_bytes.text.clear();
  }

 private:
  BufferSink m_sink;
  WordAssembler m_assembler;
  documents::DocumentSwitches m_switches;
  bool m_classic;
  bool m_stamping;
  BlockFile m_file;
  documents::DocumentBytes m_bytes;
};

DocumentPipeline::DocumentPipeline(Walk walk, const IndexStore& store, SharedWordDictionary& words,
                                   const documents::DocumentSwitches& switches, int workers,
                                   std::function<void()> whileWaiting)
    : m_walk(std::move(walk)), m_whileWaiting(std::move(whileWaiting)) {
  workers = std::max(workers, 1);
  m_slots.resize(kSlotsPerWorker * static_cast<std::size_t>(workers));
  // Without threads (the system has none left to give) the build walks and reads every
  // document itself.
  try {
    // Each worker sets itself up on its own thread; the stop words it copies do not
    // change during a build.
    for (int i = 0; i < workers; ++i) {
      m_threads.emplace_back([this, &store, &words, switches] {
        // A worker without the memory for its word tables takes its documents all the
        // same and leaves each one to the build.
        std::optional<Worker> worker;
        try {
          worker.emplace(store, words, switches, m_walk, m_heldBytes);
        } catch (const std::bad_alloc&) {
        }
        work(worker ? &*worker : nullptr);
      });
    }
    m_threads.emplace_back([this] {
      // A walk that cannot go on for the lack of memory ends the build out of memory:
      // the directories after it would be missing from the index.
      try {
        Walker walker(*this);
        if (m_walk.kept != nullptr) {
          walker.walkLookingAhead(m_walk.folders, kLookingThreads);
        } else {
          for (const IndexedFolder& folder : m_walk.folders)
            if (!walker.walk(folder)) break;
        }
      } catch (const std::bad_alloc&) {
        m_outOfMemory.store(true);
      }
      walkEnded();
    });
  } catch (const std::system_error&) {
    stop();
  } catch (const std::bad_alloc&) {
    stop();
  }
}

DocumentPipeline::~DocumentPipeline() { stop(); }

void DocumentPipeline::stop() {
  m_stopAsked.store(true);
  {
    std::lock_guard lock(m_mutex);
    m_stopping = true;
  }
  m_spaceFreed.notify_all();
  m_queued.notify_all();
  m_done.notify_all();
  for (std::thread& thread : m_threads)
    if (thread.joinable()) thread.join();
  m_threads.clear();
}

DocumentPipeline::Slot* DocumentPipeline::freeSlot(std::unique_lock<std::mutex>& lock) {
  const std::size_t size = m_slots.size();
  if (m_produced - m_consumed >= size) {
    wakeWorkers();
    if (m_buildWaiting && m_buildWaitsFor < m_produced) m_done.notify_one();
    // Woken when a quarter of the slots is free, not for each one.
    while (!m_stopping && m_produced - m_consumed > size - size / 4) {
      m_walkerWaiting = true;
      m_spaceFreed.wait(lock);
      m_walkerWaiting = false;
    }
  }
  while (!m_stopping && m_slots[m_produced % size].state != Slot::State::Free) {
    m_walkerWaiting = true;
    m_spaceFreed.wait(lock);
    m_walkerWaiting = false;
  }
  if (m_stopping) return nullptr;
  Slot& slot = m_slots[m_produced % size];
  slot.renew(m_produced);
  return &slot;
}

bool DocumentPipeline::push(const std::string& directory, std::int32_t listingError,
                            const std::vector<Entry>& entries) {
  std::unique_lock lock(m_mutex);
  // Only an entry left for a worker wakes one: an update's walk finishes most itself.
  bool queued = false;
  for (std::size_t i = 0; i <= entries.size(); ++i) {
    Slot* slot = freeSlot(lock);
    if (slot == nullptr) return false;
    if (i == 0) {
      slot->kind = Slot::Kind::Directory;
      slot->state = Slot::State::Done;
      slot->directory = directory;
      slot->listingError = listingError;
    } else {
      const Entry& entry = entries[i - 1];
      slot->kind = Slot::Kind::Document;
      slot->state = Slot::State::Queued;
      slot->pattern = entry.pattern;
      slot->skipHeader = patternHasWpdHeader(m_walk.patterns[entry.pattern].view());
      slot->document.path.assign(entry.path);
      if (entry.looked) {
        slot->looked = true;
        slot->document.isDocument = entry.isDocument;
        slot->document.stamp = entry.stamp;
        slot->document.kept = entry.kept;
        if (!entry.isDocument || entry.kept != 0) slot->state = Slot::State::Done;
      }
      queued = queued || slot->state == Slot::State::Queued;
    }
    ++m_produced;
  }
  if (queued) wakeWorkers();
  if (m_buildWaiting && m_buildWaitsFor < m_produced) m_done.notify_one();
  return true;
}

// Under the lock: as many idle workers as there are slots for them to take.
void DocumentPipeline::wakeWorkers() {
  const std::uint64_t waiting = m_produced - m_claimed;
  if (m_idleWorkers == 0 || waiting == 0) return;
  if (waiting >= static_cast<std::uint64_t>(m_idleWorkers)) {
    m_queued.notify_all();
    return;
  }
  for (std::uint64_t i = 0; i < waiting; ++i) m_queued.notify_one();
}

void DocumentPipeline::walkEnded() {
  std::lock_guard lock(m_mutex);
  m_walkEnded = true;
  m_done.notify_all();
}

void DocumentPipeline::work(Worker* worker) {
  const std::size_t size = m_slots.size();
  std::unique_lock lock(m_mutex);
  for (;;) {
    while (!m_stopping && m_claimed == m_produced) {
      ++m_idleWorkers;
      m_queued.wait(lock);
      --m_idleWorkers;
    }
    if (m_stopping) return;
    const std::uint64_t sequence = m_claimed++;
    Slot& slot = m_slots[sequence % size];
    // A directory, a document the build dropped before any worker came to it, or one the
    // walk has looked at and finished itself.
    if (slot.sequence != sequence || slot.state != Slot::State::Queued) continue;
    slot.state = Slot::State::Working;
    lock.unlock();
    if (worker != nullptr)
      worker->prepare(slot.skipHeader, slot.looked, m_reading, slot.document);
    else if (!slot.looked)
      slot.document.isDocument = isDocumentEntry(slot.document.path);
    lock.lock();
    if (slot.abandoned) {
      vacate(slot);
      if (m_walkerWaiting) m_spaceFreed.notify_one();
    } else {
      slot.state = Slot::State::Done;
      if (m_buildWaiting && m_buildWaitsFor == sequence) m_done.notify_one();
    }
  }
}

// Under the lock, of a slot no worker works on.
void DocumentPipeline::vacate(Slot& slot) {
  PreparedDocument& document = slot.document;
  m_heldBytes.fetch_sub(document.heldBytes);
  document.heldBytes = 0;
  if (document.numbers.capacity() * sizeof(std::uint32_t) > kKeptBufferMax)
    std::vector<std::uint32_t>().swap(document.numbers);
  slot.state = Slot::State::Free;
}

void DocumentPipeline::drop(Slot& slot) {
  if (slot.state == Slot::State::Working)
    slot.abandoned = true;
  else
    vacate(slot);
  ++m_consumed;
  if (m_walkerWaiting && m_produced - m_consumed <= m_slots.size() - m_slots.size() / 4)
    m_spaceFreed.notify_one();
}

void DocumentPipeline::release() {
  if (!m_holding) return;
  m_holding = false;
  drop(m_slots[m_consumed % m_slots.size()]);
}

// The oldest slot the build has not taken, once there is one; nullptr at the end of the
// walk.
DocumentPipeline::Slot* DocumentPipeline::head(std::unique_lock<std::mutex>& lock) {
  while (!m_stopping && !m_walkEnded && m_consumed == m_produced) waitForSlot(lock, m_consumed);
  if (m_consumed == m_produced || m_stopping) return nullptr;
  return &m_slots[m_consumed % m_slots.size()];
}

void DocumentPipeline::waitForSlot(std::unique_lock<std::mutex>& lock, std::uint64_t sequence) {
  m_buildWaiting = true;
  m_buildWaitsFor = sequence;
  if (!m_whileWaiting) {
    m_done.wait(lock);
    m_buildWaiting = false;
    return;
  }
  const std::cv_status waited = m_done.wait_for(lock, kWaitingInterval);
  m_buildWaiting = false;
  if (waited == std::cv_status::no_timeout) return;
  // A document that takes long to read: the build's thread may have more to do (the
  // windows' events, among them their Stop) than wait.
  lock.unlock();
  m_whileWaiting();
  lock.lock();
}

bool DocumentPipeline::nextDirectory(std::string& directory, std::int32_t& listingError) {
  std::unique_lock lock(m_mutex);
  release();
  while (Slot* slot = head(lock)) {
    if (slot->kind == Slot::Kind::Directory) {
      directory = slot->directory;
      listingError = slot->listingError;
      drop(*slot);
      return true;
    }
    drop(*slot);
  }
  return false;
}

const PreparedDocument* DocumentPipeline::nextDocument(std::size_t pattern) {
  std::unique_lock lock(m_mutex);
  release();
  while (Slot* slot = head(lock)) {
    if (slot->kind == Slot::Kind::Directory || slot->pattern > pattern) return nullptr;
    if (slot->pattern < pattern) {
      drop(*slot);
      continue;
    }
    while (!m_stopping && slot->state != Slot::State::Done) waitForSlot(lock, slot->sequence);
    if (slot->state != Slot::State::Done) return nullptr;
    if (!slot->document.isDocument) {
      drop(*slot);
      continue;
    }
    m_holding = true;
    return &slot->document;
  }
  return nullptr;
}

}  // namespace quillonet
