#include "app/work_runner.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace quillonet {
namespace {

// The owner's side: what the runner posts waits here until the test runs it.
class PostedQueue {
 public:
  WorkRunner::Post poster() {
    return [this](std::function<void()> call) {
      const std::lock_guard lock(m_mutex);
      m_calls.push_back(std::move(call));
      m_posted.notify_all();
    };
  }
  // Waits for the next posted call and runs it on this thread.
  void runNext() {
    std::function<void()> call;
    {
      std::unique_lock lock(m_mutex);
      m_posted.wait(lock, [this] { return !m_calls.empty(); });
      call = std::move(m_calls.front());
      m_calls.pop_front();
    }
    call();
  }

 private:
  std::mutex m_mutex;
  std::condition_variable m_posted;
  std::deque<std::function<void()>> m_calls;
};

TEST(WorkRunner, RunsTheJobOnItsOwnThreadAndHandsTheEndToTheOwner) {
  PostedQueue owner;
  WorkRunner runner(owner.poster());
  const std::thread::id ownerThread = std::this_thread::get_id();
  std::thread::id jobThread;
  std::thread::id doneThread;
  int result = 0;
  bool busyInDone = true;
  ASSERT_TRUE(runner.start([&] { jobThread = std::this_thread::get_id(), result = 42; },
                           [&] {
                             doneThread = std::this_thread::get_id();
                             busyInDone = runner.busy();
                           }));
  EXPECT_TRUE(runner.busy());
  owner.runNext();
  EXPECT_NE(jobThread, ownerThread);
  EXPECT_EQ(doneThread, ownerThread);
  // What the job wrote is seen by its end.
  EXPECT_EQ(result, 42);
  EXPECT_FALSE(busyInDone);
  EXPECT_FALSE(runner.busy());
}

TEST(WorkRunner, RunsOneJobAtATimeAndTheNextFromTheEndOfTheLast) {
  PostedQueue owner;
  WorkRunner runner(owner.poster());
  std::atomic<bool> release = false;
  std::vector<int> order;
  ASSERT_TRUE(runner.start(
      [&] {
        while (!release) std::this_thread::yield();
        order.push_back(1);
      },
      [&] {
        // The end of one job may start the next (a rebuild's save after its build).
        EXPECT_TRUE(runner.start([&] { order.push_back(2); }, [&] { order.push_back(3); }));
      }));
  // Refused while the first one runs, and never run.
  EXPECT_FALSE(runner.start([&] { order.push_back(99); }, [&] { order.push_back(99); }));
  release = true;
  owner.runNext();
  EXPECT_TRUE(runner.busy());
  owner.runNext();
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
  EXPECT_FALSE(runner.busy());
}

}  // namespace
}  // namespace quillonet
