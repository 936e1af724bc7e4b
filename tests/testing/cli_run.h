// runCliProgram: the built quillonet-cli run as a child, its output caught.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

namespace quillonet::testing {

struct CliOutcome {
  int exitCode = -1;
  std::string out;
  std::string err;
  // False when the program was killed at the end of its time budget.
  bool inTime = true;
};

// What the program may use: its address space in megabytes and the time after which it
// is killed (0: no limit).
struct CliLimits {
  std::size_t addressSpaceMegabytes = 0;
  std::chrono::milliseconds budget{0};
};

// Runs `program` with `arguments`, standard input empty; standard output and error are
// caught in files of `scratchDirectory`.
CliOutcome runCliProgram(const std::string& program, const std::vector<std::string>& arguments,
                         const std::string& scratchDirectory);
// The same within `limits`.
CliOutcome runCliProgram(const std::string& program, const std::vector<std::string>& arguments,
                         const std::string& scratchDirectory, const CliLimits& limits);

}  // namespace quillonet::testing
