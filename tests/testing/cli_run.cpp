/*
 * Starts a program with posix_spawn, waits for it and returns its exit code and both outputs.
 * Output goes to files and not pipes, so the child cannot block on a full pipe while the parent
 * waits.
 */
#include "testing/cli_run.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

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
  // Holds borrowed pointers into `program` and `arguments`, which outlive the spawn call. The list
  // must end with a null pointer.
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  CliOutcome outcome;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // A program that could not be started gives exit code -1 and empty texts; one killed by a signal
  // also keeps -1.
  if (spawned != 0) return outcome;
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFEXITED(status)) outcome.exitCode = WEXITSTATUS(status);
  // Read after the wait, when the child has finished writing.
  outcome.out = readFile(outPath);
  outcome.err = readFile(errPath);
  return outcome;
}

}  // namespace quillonet::testing
