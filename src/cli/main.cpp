// quillonet-cli: the program's logic on the command line, for scripts and benchmarks.
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "platform/process.h"

int main(int argc, char** argv) {
  quillonet::platform::ignoreFileSizeLimitSignal();
  // Into a file or a pipe, the output is held until the end in a buffer larger than any
  // text of its own (the help), so that a write that fails is met once, by the last flush,
  // which keeps its reason (a full disk).
  // The buffer is standard output's own for the whole process (the system's flush at exit
  // still uses it), not state of the program.
  static char outputBuffer[1 << 16];
  if (::isatty(STDOUT_FILENO) != 1)
    (void)std::setvbuf(stdout, outputBuffer, _IOFBF, sizeof outputBuffer);
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  return quillonet::cli::runCommandLine(arguments);
}
