// Small file-system services of the desktop registration: whether a path exists,
// directories created with those on the way, a new file written whole, the home directory.
#pragma once

#include <string>
#include <string_view>

namespace quillonet::platform {

// True when something (a file, a directory, even a dangling link) is at `path`.
bool pathExists(std::string_view path);

// Creates `path` and the directories on the way (as mkdir -p); true when it is a
// directory afterwards.
bool makeDirectories(std::string_view path);

// Creates `path` holding exactly `bytes` unless something is there already. The file
// appears whole or not at all: it is written under a temporary name beside it first.
// False when it could not be written or `path` exists.
bool writeNewFile(std::string_view path, std::string_view bytes);

// The user's home directory: $HOME, or the password database's entry when HOME is
// unset or empty; "" when neither says.
std::string homeDirectory();

}  // namespace quillonet::platform
