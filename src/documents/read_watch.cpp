#include "documents/read_watch.h"

#include <algorithm>
#include <new>
#include <system_error>
#include <utility>

namespace quillonet::documents {
namespace {

// How long a stop waits to be seen at most; Ctrl+C ends a build well within a second.
constexpr std::chrono::milliseconds kStopPoll{20};

}  // namespace

ReadWatch::ReadWatch(std::chrono::milliseconds timeLimit, StopRequest stop)
    : m_deadline(Clock::now() + timeLimit), m_stop(std::move(stop)) {
  if (due()) {
    m_ended.store(true, std::memory_order_relaxed);
    return;
  }
  // Without a thread (the process has none left to give) the reader asks check().
  try {
    m_watcher = std::thread([this] { watch(); });
  } catch (const std::system_error&) {
  } catch (const std::bad_alloc&) {
  }
}

ReadWatch::~ReadWatch() {
  if (!m_watcher.joinable()) return;
  {
    const std::lock_guard lock(m_mutex);
    m_done = true;
  }
  m_finished.notify_one();
  m_watcher.join();
}

bool ReadWatch::due() const { return Clock::now() >= m_deadline || (m_stop && m_stop()); }

bool ReadWatch::check() {
  if (!ended() && !m_watcher.joinable() && due()) m_ended.store(true, std::memory_order_relaxed);
  return ended();
}

void ReadWatch::watch() {
  std::unique_lock lock(m_mutex);
  while (!m_done) {
    if (due()) {
      m_ended.store(true, std::memory_order_relaxed);
      return;
    }
    const Clock::time_point next =
        m_stop ? std::min(m_deadline, Clock::now() + kStopPoll) : m_deadline;
    m_finished.wait_until(lock, next);
  }
}

}  // namespace quillonet::documents
