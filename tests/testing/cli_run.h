// runCliProgram: the built quillonet-cli run as a child, its output caught.
#pragma once

#include <string>
#include <vector>

namespace quillonet::testing {

struct CliOutcome {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// Runs `program` with `arguments`, standard input empty; standard output and error are
// caught in files of `scratchDirectory`.
CliOutcome runCliProgram(const std::string& program, const std::vector<std::string>& arguments,
                         const std::string& scratchDirectory);

}  // namespace quillonet::testing
