// ReadWatch: the time limit of one document's reading and the user's request to stop,
// watched on a thread of its own, so that a reader deep inside a format library sees
// either as one flag, cheap enough to ask at every byte the library takes.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace quillonet::documents {

// True once the user asked the work that reads the document to stop. Asked from any
// thread, every few milliseconds while a document is read; empty: never.
using StopRequest = std::function<bool()>;

class ReadWatch {
 public:
  ReadWatch(std::chrono::milliseconds timeLimit, StopRequest stop);
  ReadWatch(const ReadWatch&) = delete;
  ReadWatch& operator=(const ReadWatch&) = delete;
  ~ReadWatch();

  // True once the time is up or stop was asked; it stays true.
  bool ended() const { return m_ended.load(std::memory_order_relaxed); }
  // The same, looking at the clock and the stop request itself when no thread could be
  // started to watch them (so asked less often: where the reader fetches more bytes).
  bool check();

 private:
  using Clock = std::chrono::steady_clock;
  bool due() const;
  void watch();

  const Clock::time_point m_deadline;
  const StopRequest m_stop;
  std::atomic<bool> m_ended{false};
  std::mutex m_mutex;
  std::condition_variable m_finished;
  bool m_done = false;
  std::thread m_watcher;
};

}  // namespace quillonet::documents
