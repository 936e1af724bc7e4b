// The directory argument of `build`: a relative directory is taken against the current
// directory, so that the index names its documents by full paths.
#pragma once

#include <string>
#include <string_view>

namespace quillonet::cli {

// `directory` as given when it begins with '/'; otherwise `currentDirectory` (held
// without a trailing '/', the root as "") + "/" + `directory`, with its "." steps, empty
// steps and a trailing '/' left out ("." alone is the current directory itself). ".."
// steps stay, for the system to resolve.
std::string absoluteDirectory(std::string_view directory, std::string_view currentDirectory);

}  // namespace quillonet::cli
