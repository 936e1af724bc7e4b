/*
 * Appends a relative path to the current directory step by step; an absolute one passes through
 * unnormalized.
 */
#include "cli/directory_argument.h"

namespace quillonet::cli {

std::string absoluteDirectory(std::string_view directory, std::string_view currentDirectory) {
  if (directory.starts_with('/')) return std::string(directory);
  std::string result(currentDirectory);
  while (!directory.empty()) {
    const std::size_t slash = directory.find('/');
    const std::string_view step = directory.substr(0, slash);
    // Guards the last step: npos + 1 wraps to 0, which would repeat the loop forever.
    directory = slash == std::string_view::npos ? std::string_view() : directory.substr(slash + 1);
    if (step.empty() || step == ".") continue;
    // Put before the step, so root "" with "a/./b/" gives "/a/b".
    result += '/';
    result += step;
  }
  return result;
}

}  // namespace quillonet::cli
