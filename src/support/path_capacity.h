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

// The longest path, in characters, that the program's texts hold without cutting it.
constexpr std::size_t longestHeldPath(const Compatibility& /*compatibility*/) { return 250; }

// The error code of a path that is refused for its length: 3, "path not found", the code
// the system's own "name too long" becomes.
inline constexpr std::int32_t kPathTooLongError = 3;

inline bool pathHeldWhole(const Compatibility& compatibility, std::string_view path) {
  return path.size() <= longestHeldPath(compatibility);
}

}  // namespace quillonet
