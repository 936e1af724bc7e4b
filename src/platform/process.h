// The process: its current directory, its own executable's directory, its end.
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
// Ends the process at once with `code` (no unsaved-data question, nothing saved).
[[noreturn]] void exitProcess(int code);

}  // namespace quillonet::platform
