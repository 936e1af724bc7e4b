// WorkRunner: the one runner of the long work on the index store (a build, a load, a
// save), each job on a thread of its own, one at a time, its end handed back to the
// thread that owns the runner. While it is busy, nothing else may touch the store.
#pragma once

#include <functional>
#include <thread>
#include <utility>

namespace quillonet {

class WorkRunner {
 public:
  // Hands a callable to the owner's thread, to run there later (the windows post it to
  // their event loop; a test may run it at once).
  using Post = std::function<void(std::function<void()>)>;

  explicit WorkRunner(Post post);
  // Waits for the job that runs.
  ~WorkRunner();
  WorkRunner(const WorkRunner&) = delete;
  WorkRunner& operator=(const WorkRunner&) = delete;

  // True from start() until the job's `done` is called (on the owner's thread).
  bool busy() const { return m_busy; }
  // Runs `job` on the runner's thread; once it has ended, `done` runs on the owner's
  // thread with the runner free again, so that it may start the next job. False, and
  // nothing run, while another job runs. A system that gives no thread runs the job on
  // the caller's thread; `done` still comes by the owner's thread.
  bool start(std::function<void()> job, std::function<void()> done);
  // Called on the owner's thread after the `done` of every job that did not start
  // another: what follows the index (whose file a load or a save may have changed) looks
  // at it again, the runner free.
  void afterEachJob(std::function<void()> call) { m_afterEachJob = std::move(call); }

 private:
  std::function<void()> m_afterEachJob;
  Post m_post;
  bool m_busy = false;
  std::jthread m_thread;
};

}  // namespace quillonet
