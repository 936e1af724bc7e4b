#include "cli/stop_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <new>
#include <system_error>
#include <utility>

namespace quillonet::cli {
namespace {

// A signal handler can only leave a flag: this is the one state of the process that is
// not handed around. Atomic and lock-free, so that the handler may set it and the
// readers of documents on every thread may ask it.
std::atomic<int> g_stopSignal{0};
static_assert(std::atomic<int>::is_always_lock_free);
// The two ends of the pipe the handler writes to, so that a wait in poll() ends with it.
std::atomic<int> g_stopPipeRead{-1};
std::atomic<int> g_stopPipeWrite{-1};

extern "C" void recordStopSignal(int signal) {
  g_stopSignal.store(signal, std::memory_order_relaxed);
  const int fd = g_stopPipeWrite.load(std::memory_order_relaxed);
  if (fd >= 0) (void)!::write(fd, "s", 1);
}

// How often the deadline looks for a signal.
constexpr std::chrono::milliseconds kSignalPoll{20};

}  // namespace

void catchStopSignals() {
  int ends[2] = {-1, -1};
  if (g_stopPipeRead.load() < 0 && ::pipe2(ends, O_CLOEXEC | O_NONBLOCK) == 0) {
    g_stopPipeRead.store(ends[0]);
    g_stopPipeWrite.store(ends[1]);
  }
  struct sigaction action = {};
  action.sa_handler = recordStopSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

int stopSignal() { return g_stopSignal.load(std::memory_order_relaxed); }

int stopSignalDescriptor() { return g_stopPipeRead.load(); }

StopDeadline::StopDeadline(std::chrono::milliseconds grace, std::function<int(int)> lastWords)
    : m_grace(grace), m_lastWords(std::move(lastWords)) {
  // Without a thread the work still stops by itself, only not by a deadline.
  try {
    m_watcher = std::thread([this] { watch(); });
  } catch (const std::system_error&) {
  } catch (const std::bad_alloc&) {
  }
}

StopDeadline::~StopDeadline() {
  if (!m_watcher.joinable()) return;
  {
    const std::lock_guard lock(m_mutex);
    m_done = true;
  }
  m_ended.notify_one();
  m_watcher.join();
}

void StopDeadline::watch() {
  std::unique_lock lock(m_mutex);
  while (!m_done && stopSignal() == 0) m_ended.wait_for(lock, kSignalPoll);
  if (m_done || m_ended.wait_for(lock, m_grace, [this] { return m_done; })) return;
  // Still under the lock: the work that ends now waits in the destructor and never
  // speaks after these words.
  ::_exit(m_lastWords(stopSignal()));
}

}  // namespace quillonet::cli
