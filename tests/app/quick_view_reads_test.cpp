/*
 * Checks that a read in flight is stopped when a newer one starts or when it is cancelled, and
 * that its result is then not delivered. A helper supplies a fake document reader and a finish
 * callback; both record what happened under one mutex and signal one condition variable, on which
 * the test thread waits with a time limit. The document "held" keeps its read open, so the test
 * acts while that read is surely running.
 */
#include "app/quick_view_reads.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "support/fold_upper.h"

namespace quillonet {
namespace {

using namespace std::chrono_literals;

// Reads that end on their own at once, but for the document "held", whose read waits for
// a stop request (3 seconds at most) as a format reader polls for one; and the reads'
// results as they come.
struct Reads {
  std::mutex mutex;
  std::condition_variable changed;
  int heldEntered = 0;
  int stopsSeen = 0;
  std::vector<std::uint64_t> finished;

  DocumentRead reader() {
    return [this](std::string_view path, const documents::DocumentSwitches& switches) {
      documents::DocumentBytes bytes;
      bytes.asIs = false;
      bytes.text = "abc ";
      bytes.text += path;
      if (path != "held") return bytes;
      note([this] { ++heldEntered; });
      const auto until = std::chrono::steady_clock::now() + 3s;
      while (std::chrono::steady_clock::now() < until) {
        // The stop function may be empty, so it is tested before it is called. Without a stop the
        // loop ends at its deadline and stopsSeen stays as it was.
        if (switches.stopRequested && switches.stopRequested()) {
          note([this] { ++stopsSeen; });
          break;
        }
        std::this_thread::sleep_for(1ms);
      }
      return bytes;
    };
  }
  QuickViewReads::Finished onFinished() {
    return [this](std::uint64_t number, const QuickViewContent&) {
      note([this, number] { finished.push_back(number); });
    };
  }
  template <typename Change>
  void note(Change change) {
    const std::lock_guard lock(mutex);
    change();
    changed.notify_all();
  }
  template <typename Done>
  bool waitFor(Done done) {
    // The condition is evaluated with the mutex held, so it must not call note, which locks the
    // same mutex.
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, 3s, done);
  }
};

QuickViewRequest requestFor(std::string_view path) {
  QuickViewRequest request;
  request.path = path;
  request.words.words[0] = foldUpper("abc");
  request.words.count = 1;
  return request;
}

TEST(QuickViewReads, ANewReadOrACancelStopsTheReadInFlightWhoseResultNeverCounts) {
  Reads reads;
  // Declared after the helper whose address the callbacks hold, so it is destroyed first even when
  // an ASSERT leaves the test early.
  std::optional<QuickViewReads> running(std::in_place, reads.reader());
  const std::uint64_t held = running->start(requestFor("held"), reads.onFinished());
  ASSERT_TRUE(reads.waitFor([&] { return reads.heldEntered == 1; }));
  const std::uint64_t next = running->start(requestFor("next"), reads.onFinished());
  EXPECT_FALSE(running->isLatest(held));
  EXPECT_TRUE(running->isLatest(next));
  ASSERT_TRUE(reads.waitFor([&] { return !reads.finished.empty(); }));
  EXPECT_TRUE(running->claim(next));
  EXPECT_FALSE(running->reading());

  running->start(requestFor("held"), reads.onFinished());
  ASSERT_TRUE(reads.waitFor([&] { return reads.heldEntered == 2; }));
  running->cancel();
  EXPECT_FALSE(running->reading());
  // Both held reads see their stop well before their 3 seconds, and neither finishes.
  EXPECT_TRUE(reads.waitFor([&] { return reads.stopsSeen == 2; }));
  running.reset();
  EXPECT_EQ(reads.finished, std::vector<std::uint64_t>{next});
}

}  // namespace
}  // namespace quillonet
