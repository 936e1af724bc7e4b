// QuickViewReads: the quick view's reads of documents, each on a worker thread of its own,
// so that the window stays painted and takes clicks while a large document is read. A
// new read stops the one before it; only the result of the latest read counts.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "query/quick_view_reading.h"

namespace quillonet {

class QuickViewReads {
 public:
  // Called on the worker thread when a read ends, with the read's number and its view;
  // the window posts it to its own thread, where isLatest(number) tells whether it
  // still counts.
  using Finished = std::function<void(std::uint64_t, QuickViewContent)>;

  // Documents are read by `read`: documents::readDocument, or a test's reader.
  explicit QuickViewReads(DocumentRead read);
  // Stops every read still running and waits for it to end.
  ~QuickViewReads();
  QuickViewReads(const QuickViewReads&) = delete;
  QuickViewReads& operator=(const QuickViewReads&) = delete;

  // Stops the read before, if any, and starts reading `request` on a new worker; returns
  // the read's number. Never waits for the read before to end.
  std::uint64_t start(QuickViewRequest request, Finished finished);
  // Stops the read in flight: its result no longer counts.
  void cancel();
  // Whether `number` is the read started last, neither cancelled nor claimed.
  bool isLatest(std::uint64_t number) const { return number != 0 && number == m_latest; }
  // The same, and then the read is over: its result is being shown.
  bool claim(std::uint64_t number);
  // A read whose result counts is running or on its way to the window.
  bool reading() const { return m_latest != 0; }

 private:
  struct Worker {
    std::jthread thread;
    // Set by the worker as the last thing it does: joining it then takes no time.
    std::shared_ptr<std::atomic<bool>> ended;
  };
  // Joins the workers that have ended.
  void reapEnded();

  DocumentRead m_read;
  std::vector<Worker> m_workers;
  // The number of the latest read; 0 while none counts. Used on the window's thread only.
  std::uint64_t m_latest = 0;
  std::uint64_t m_started = 0;
};

}  // namespace quillonet
