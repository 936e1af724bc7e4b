// Runs the built quillonet-cli as a user would: standard input empty, standard output
// and error caught in files of a temporary directory.
#pragma once

#include <string>
#include <vector>

#include "testing/temp_dir.h"

namespace quillonet::testing {

struct CliRun {
  int exitCode = -1;  // -1 when the program did not exit by itself
  std::string out;
  std::string err;
};

// Runs `program` with `arguments`; its output files lie in `dir`.
CliRun runProgram(const TempDir& dir, const std::string& program,
                  const std::vector<std::string>& arguments);

}  // namespace quillonet::testing
