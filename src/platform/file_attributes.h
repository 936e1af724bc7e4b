// File attribute values in the program's own terms (the classic directory-entry bits),
// made from what the file system says about a path.
#pragma once

#include <cstdint>
#include <string_view>

namespace quillonet::platform {

inline constexpr std::int32_t kAttrReadOnly = 1;
inline constexpr std::int32_t kAttrHidden = 2;
inline constexpr std::int32_t kAttrSystem = 4;
inline constexpr std::int32_t kAttrDirectory = 16;
inline constexpr std::int32_t kAttrArchive = 32;
inline constexpr std::int32_t kAttrReparsePoint = 1024;

// The attribute value of `path`: 16 for a directory, 32 for a regular file (+1 without
// an owner write bit), +2 when its name begins with '.', 4 for anything else (FIFO,
// socket, device), +1024 for a symbolic link with the other bits from its target.
// -1 when the attributes cannot be read (missing, broken link, no permission).
std::int32_t fileAttributes(std::string_view path);

// The same for an entry `name` of the open directory `directoryFd` (no path building).
std::int32_t fileAttributesAt(int directoryFd, const char* name);

}  // namespace quillonet::platform
