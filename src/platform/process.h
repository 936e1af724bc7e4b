// The process: its current directory, its own executable's directory, its signals.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quillonet::platform {

// The process's current directory, without a trailing '/' (the root gives "").
std::string currentDirectory();
// Makes `path` the current directory; 0 or the program's error code.
std::int32_t changeDirectory(std::string_view path);
// The directory of the running executable, symbolic links resolved, without a
// trailing '/'.
std::string executableDirectory();
// Makes a write past the file-size limit (ulimit -f) fail with its error, as a full disk
// does, instead of ending the process by its signal: a save then reports the failure and
// keeps the old file. Called first thing by each program.
void ignoreFileSizeLimitSignal();

}  // namespace quillonet::platform
