// Running a helper program without a shell: the arguments reach it exactly as given.
#pragma once

#include <string>
#include <vector>

namespace quillonet::platform {

// Looks `program` up on PATH (unless it holds a '/') and runs it with `arguments`,
// waiting for it to end, with standard input, output and error on /dev/null. False when
// it cannot be found or started, or ends with a non-zero code.
bool runProgram(const std::string& program, const std::vector<std::string>& arguments);

// True when `program` is found on PATH (or exists and is executable when it holds a '/').
bool programAvailable(const std::string& program);

}  // namespace quillonet::platform
