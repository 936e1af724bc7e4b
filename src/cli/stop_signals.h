// SIGINT and SIGTERM during a build: instead of ending the process at once, they ask
// the build to stop, so that quillonet-cli can leave FILE as it was and say so; and a
// build that does not end by itself soon after is ended with the process.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace quillonet::cli {

// From now on SIGINT and SIGTERM only record themselves.
void catchStopSignals();
// The signal that asked to stop, or 0; asked from any thread.
int stopSignal();
// A descriptor that becomes readable at the first stop signal (and stays so), for work
// that waits in poll(); -1 before catchStopSignals() or when the system gave none.
int stopSignalDescriptor();

// While it lives, a stop signal that the work has not answered within `grace` by
// ending (this object's end) ends the process: `lastWords(signal)` says why and gives
// the exit code. For work that writes nothing that could be left half done, such as a
// build, whose file is written only after it.
class StopDeadline {
 public:
  StopDeadline(std::chrono::milliseconds grace, std::function<int(int signal)> lastWords);
  StopDeadline(const StopDeadline&) = delete;
  StopDeadline& operator=(const StopDeadline&) = delete;
  ~StopDeadline();

 private:
  void watch();

  const std::chrono::milliseconds m_grace;
  const std::function<int(int)> m_lastWords;
  std::mutex m_mutex;
  std::condition_variable m_ended;
  bool m_done = false;
  std::thread m_watcher;
};

}  // namespace quillonet::cli
