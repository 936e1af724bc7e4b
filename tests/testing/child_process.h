// Child processes for tests that change what a process may do (resource limits, user,
// mount namespace) or that kill one in the middle of its work: the test's body runs in
// a forked child and hands a text report back to the test, which checks it.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>

namespace quillonet::testing {

struct ChildOutcome {
  bool exited = false;  // ended through _exit; otherwise killed by `signal`
  int exitCode = -1;
  int signal = 0;
  std::string report;  // what the body wrote into its report
};

// Runs `body` in a forked child. The child ends with _exit(0) after the body returns
// (no test framework code runs there); a body may also end it earlier itself.
ChildOutcome runInChild(const std::function<void(std::string& report)>& body);

// A forked child that runs `body` while the test goes on; wait() collects it.
class ChildProcess {
 public:
  explicit ChildProcess(const std::function<void()>& body);
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  ~ChildProcess();  // kills and collects a child still running

  pid_t pid() const { return m_pid; }
  void kill(int signal);
  ChildOutcome wait();

 private:
  pid_t m_pid = -1;
};

// True when this build runs under AddressSanitizer, which reserves far more address
// space than any small RLIMIT_AS allows.
constexpr bool kAddressSanitizer =
#if defined(__SANITIZE_ADDRESS__)
    true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    true;
#else
    false;
#endif
#else
    false;
#endif

// True when this build runs under ThreadSanitizer, whose runtime does not even load
// within a limit of tens of megabytes.
constexpr bool kThreadSanitizer =
#if defined(__SANITIZE_THREAD__)
    true;
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
    true;
#else
    false;
#endif
#else
    false;
#endif

}  // namespace quillonet::testing
