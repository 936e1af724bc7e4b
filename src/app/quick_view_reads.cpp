/*
 * Gives each read a number and a thread, so that a late result can be told from the current one. A
 * stopped worker stays in the list until a later start() finds it ended, or the destructor joins
 * it. The worker uses only what its lambda holds; the numbers and the list stay with the calling
 * thread.
 */
#include "app/quick_view_reads.h"

#include <algorithm>
#include <stop_token>
#include <utility>

namespace quillonet {

QuickViewReads::QuickViewReads(DocumentRead read) : m_read(std::move(read)) {}

QuickViewReads::~QuickViewReads() {
  for (Worker& worker : m_workers) worker.thread.request_stop();
  // The jthreads join as they go.
}

std::uint64_t QuickViewReads::start(QuickViewRequest request, Finished finished) {
  cancel();
  reapEnded();
  const std::uint64_t number = ++m_started;
  m_latest = number;
  auto ended = std::make_shared<std::atomic<bool>>(false);
  std::jthread thread([read = m_read, request = std::move(request), finished = std::move(finished),
                       number, ended](const std::stop_token& stop) mutable {
    // A format reader polls the stop and gives up at once; what it then says is of no use.
    request.switches.stopRequested = [stop] { return stop.stop_requested(); };
    QuickViewContent content = readQuickView(request, read);
    // A stop can still come just after this test, so the receiver must check the number with
    // isLatest() or claim() before it shows the view.
    if (!stop.stop_requested()) finished(number, std::move(content));
    ended->store(true, std::memory_order_release);
  });
  m_workers.push_back(Worker{std::move(thread), std::move(ended)});
  return number;
}

void QuickViewReads::cancel() {
  m_latest = 0;
  for (Worker& worker : m_workers) worker.thread.request_stop();
}

bool QuickViewReads::claim(std::uint64_t number) {
  if (!isLatest(number)) return false;
  m_latest = 0;
  return true;
}

void QuickViewReads::reapEnded() {
  std::erase_if(m_workers, [](Worker& worker) {
    if (!worker.ended->load(std::memory_order_acquire)) return false;
    worker.thread.join();
    return true;
  });
}

}  // namespace quillonet
