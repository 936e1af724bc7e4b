// quillonet-cli: the program's logic on the command line, for scripts and benchmarks.
#include <string>
#include <vector>

#include "cli/commands.h"
#include "platform/process.h"

int main(int argc, char** argv) {
  quillonet::platform::ignoreFileSizeLimitSignal();
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  return quillonet::cli::runCommandLine(arguments);
}
