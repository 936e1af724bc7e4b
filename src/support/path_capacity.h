// The longest path the program holds whole. Every path that comes in to be opened or
// created (an index file to save or load, a directory to index, a document of a build)
// is measured here: one that is longer is refused, never cut into the name of another
// file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "support/compatibility.h"

namespace quillonet {

// The longest path, in characters, that the program's texts hold without cutting it: the
// file system's own limit (PATH_MAX), or the classic texts' 250.
inline constexpr std::size_t kClassicHeldPath = 250;
inline constexpr std::size_t kLargeHeldPath = 4096;
constexpr std::size_t longestHeldPath(const Compatibility& compatibility) {
  return compatibility.classicCapacity ? kClassicHeldPath : kLargeHeldPath;
}

// The error code of a path that is refused for its length: 3, "path not found", the code
// the system's own "name too long" becomes.
inline constexpr std::int32_t kPathTooLongError = 3;

inline bool pathHeldWhole(const Compatibility& compatibility, std::string_view path) {
  return path.size() <= longestHeldPath(compatibility);
}

// A path as the program's texts hold it: its first longestHeldPath characters.
inline std::string_view heldPath(const Compatibility& compatibility, std::string_view path) {
  return path.substr(0, longestHeldPath(compatibility));
}

}  // namespace quillonet
