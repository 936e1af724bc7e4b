#include "app/work_runner.h"

#include <new>
#include <system_error>
#include <utility>

namespace quillonet {

WorkRunner::WorkRunner(Post post) : m_post(std::move(post)) {}

WorkRunner::~WorkRunner() {
  if (m_thread.joinable()) m_thread.join();
}

bool WorkRunner::start(std::function<void()> job, std::function<void()> done) {
  if (m_busy) return false;
  m_busy = true;
  // Runs on the owner's thread, after the job: the thread has nothing left to do but end.
  auto finish = [this, done = std::move(done)] {
    if (m_thread.joinable()) m_thread.join();
    m_busy = false;
    if (done) done();
    if (m_afterEachJob && !m_busy) m_afterEachJob();
  };
  auto run = [this, job = std::move(job), finish = std::move(finish)]() mutable {
    job();
    m_post(std::move(finish));
  };
  try {
    m_thread = std::jthread(std::move(run));
  } catch (const std::system_error&) {
    run();
  } catch (const std::bad_alloc&) {
    run();
  }
  return true;
}

}  // namespace quillonet
