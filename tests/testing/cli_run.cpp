/*
 * Runs a program as a child process with its standard input at /dev/null and its output and error
 * sent to two files, which are read back once the child has ended. Without limits posix_spawn is
 * enough; with them the child is forked so that it can limit itself before execve. Both ways use
 * the same two file names, so runs that overlap need scratch directories of their own.
 */
#include "testing/cli_run.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

#include "testing/temp_dir.h"

extern char** environ;

namespace quillonet::testing {

CliOutcome runCliProgram(const std::string& program, const std::vector<std::string>& arguments,
                         const std::string& scratchDirectory) {
  const std::string outPath = scratchDirectory + "/.cli-stdout";
  const std::string errPath = scratchDirectory + "/.cli-stderr";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  CliOutcome outcome;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // Nothing ran, so the outcome keeps exitCode -1 and the output files are not read.
  if (spawned != 0) return outcome;
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFEXITED(status)) outcome.exitCode = WEXITSTATUS(status);
  outcome.out = readFile(outPath);
  outcome.err = readFile(errPath);
  return outcome;
}

CliOutcome runCliProgram(const std::string& program, const std::vector<std::string>& arguments,
                         const std::string& scratchDirectory, const CliLimits& limits) {
  const std::string outPath = scratchDirectory + "/.cli-stdout";
  const std::string errPath = scratchDirectory + "/.cli-stderr";
  // Built before the fork, so the child allocates nothing between fork and execve.
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  // Megabytes to bytes: 512 << 20 is 536870912.
  const rlimit space{limits.addressSpaceMegabytes << 20, limits.addressSpaceMegabytes << 20};
  CliOutcome outcome;
  const pid_t pid = ::fork();
  if (pid < 0) return outcome;
  if (pid == 0) {
    const int in = ::open("/dev/null", O_RDONLY);
    const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // The child reports its own setup failures by exit code: 98 for the redirections, 99 for the
    // limit, 97 when execve returns.
    if (in < 0 || out < 0 || err < 0 || ::dup2(in, 0) < 0 || ::dup2(out, 1) < 0 ||
        ::dup2(err, 2) < 0)
      ::_exit(98);
    // Set last, because the limit stays in force across execve and so governs the program itself.
    if (limits.addressSpaceMegabytes > 0 && ::setrlimit(RLIMIT_AS, &space) != 0) ::_exit(99);
    ::execve(program.c_str(), argv.data(), environ);
    ::_exit(97);
  }
  const auto end = std::chrono::steady_clock::now() + limits.budget;
  int status = 0;
  for (;;) {
    // With a budget waitpid returns 0 at once while the child runs, and the loop polls every 5 ms;
    // without one it blocks until the child ends.
    const pid_t done = ::waitpid(pid, &status, limits.budget.count() > 0 ? WNOHANG : 0);
    if (done == pid) break;
    if (done < 0 && errno != EINTR) return outcome;
    if (limits.budget.count() > 0 && std::chrono::steady_clock::now() >= end) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      // A child ended by SIGKILL has no exit status, so exitCode stays -1, but what it wrote
      // before is still read below.
      outcome.inTime = false;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (WIFEXITED(status)) outcome.exitCode = WEXITSTATUS(status);
  outcome.out = readFile(outPath);
  outcome.err = readFile(errPath);
  return outcome;
}

}  // namespace quillonet::testing
