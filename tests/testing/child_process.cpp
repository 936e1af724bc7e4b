/*
 * Forks a child for a test body and turns its wait status into a ChildOutcome. runInChild blocks
 * until the child is gone and carries its report over a pipe; ChildProcess leaves the child
 * running and has no report. The children leave through _exit, so exit handlers and buffers
 * inherited from the test process are not run or flushed twice.
 */
#include "testing/child_process.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace quillonet::testing {
namespace {

ChildOutcome outcomeOf(int status) {
  ChildOutcome outcome;
  if (WIFEXITED(status)) {
    outcome.exited = true;
    outcome.exitCode = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    outcome.signal = WTERMSIG(status);
  }
  return outcome;
}

int waitFor(pid_t pid) {
  int status = 0;
  // A signal handled by the test process can interrupt the wait, which is then simply repeated.
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

}  // namespace

ChildOutcome runInChild(const std::function<void(std::string& report)>& body) {
  int pipeEnds[2];
  if (::pipe(pipeEnds) != 0) return {};
  const pid_t pid = ::fork();
  if (pid < 0) {
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
    return {};
  }
  if (pid == 0) {
    ::close(pipeEnds[0]);
    std::string report;
    body(report);
    const char* at = report.data();
    std::size_t left = report.size();
    // A pipe may take less than was offered, so the rest is sent in further rounds.
    while (left > 0) {
      const ssize_t put = ::write(pipeEnds[1], at, left);
      if (put <= 0) break;
      at += put;
      left -= static_cast<std::size_t>(put);
    }
    ::_exit(0);
  }
  ::close(pipeEnds[1]);
  // Reads to the end before waiting: a child with a report larger than the pipe holds would block
  // in write and never exit. The end of file comes because the parent has closed its own write
  // end.
  std::string report;
  char buffer[4096];
  for (;;) {
    const ssize_t got = ::read(pipeEnds[0], buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    report.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(pipeEnds[0]);
  ChildOutcome outcome = outcomeOf(waitFor(pid));
  outcome.report = report;
  return outcome;
}

ChildProcess::ChildProcess(const std::function<void()>& body) {
  m_pid = ::fork();
  if (m_pid == 0) {
    body();
    ::_exit(0);
  }
}

ChildProcess::~ChildProcess() {
  if (m_pid > 0) {
    ::kill(m_pid, SIGKILL);
    waitFor(m_pid);
  }
}

void ChildProcess::kill(int signal) {
  if (m_pid > 0) ::kill(m_pid, signal);
}

ChildOutcome ChildProcess::wait() {
  if (m_pid <= 0) return {};
  const ChildOutcome outcome = outcomeOf(waitFor(m_pid));
  // Once collected, the pid may be reused by the system; -1 keeps kill() and the destructor away
  // from it.
  m_pid = -1;
  return outcome;
}

}  // namespace quillonet::testing
