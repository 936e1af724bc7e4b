/*
 * Starts a child process directly with posix_spawnp and blocks until it has ended. Failed starts
 * and bad exits alike come back as false. The availability check does its own look-up and starts
 * nothing, so a program it finds can still fail to start later.
 */
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/run_program.h"

extern char** environ;

namespace quillonet::platform {
namespace {

bool isExecutableFile(const std::string& path) {
  struct stat facts {};
  // Directories often carry execute permission too, so only a regular file counts; stat follows
  // links to it.
  return ::stat(path.c_str(), &facts) == 0 && S_ISREG(facts.st_mode) &&
         ::access(path.c_str(), X_OK) == 0;
}

// PATH as the process sees it; without one, the system's default search path.
std::string searchPath() {
  if (const char* path = std::getenv("PATH")) return path;
  const std::size_t size = ::confstr(_CS_PATH, nullptr, 0);
  if (size == 0) return "/bin:/usr/bin";
  std::string path(size, '\0');
  ::confstr(_CS_PATH, path.data(), size);
  // confstr counts the terminating NUL: "/bin:/usr/bin" gives 14, so the last byte is cut to leave
  // 13.
  path.resize(size - 1);
  return path;
}

}  // namespace

bool programAvailable(const std::string& program) {
  if (program.empty()) return false;
  if (program.find('/') != std::string::npos) return isExecutableFile(program);
  const std::string path = searchPath();
  std::size_t start = 0;
  while (true) {
    // A trailing colon leaves start at path.size(), where substr still gives an empty element, so
    // "/bin:" also tries the current directory.
    const std::size_t colon = path.find(':', start);
    const std::string directory =
        path.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
    // An empty PATH element stands for the current directory.
    if (isExecutableFile((directory.empty() ? std::string(".") : directory) + "/" + program))
      return true;
    if (colon == std::string::npos) return false;
    start = colon + 1;
  }
}

bool runProgram(const std::string& program, const std::vector<std::string>& arguments) {
  std::vector<std::string> words;
  words.reserve(arguments.size() + 1);
  words.push_back(program);
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  argv.reserve(words.size() + 1);
  // argv points into the copies in words, which must stay unchanged until the spawn has returned.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  if (::posix_spawn_file_actions_init(&actions) != 0) return false;
  bool prepared = ::posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0) == 0 &&
                  ::posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0) == 0 &&
                  ::posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0) == 0;
  pid_t child = -1;
  // posix_spawnp looks the name up on PATH itself when it holds no '/'; nothing passes
  // through a shell, so every argument reaches the program as one word, unchanged.
  const bool started = prepared && ::posix_spawnp(&child, program.c_str(), &actions, nullptr,
                                                  argv.data(), environ) == 0;
  ::posix_spawn_file_actions_destroy(&actions);
  if (!started) return false;

  int status = 0;
  // A signal handler can interrupt the wait; retrying keeps the child from being left unreaped.
  while (::waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return false;
  }
  // A child killed by a signal has no exit code and counts as failed.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace quillonet::platform
