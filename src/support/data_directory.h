// dataDirectory: where the program's list files and icon lie. Beside the executable in a
// build tree; in the installed data directory (share/quillonet) once installed.
#pragma once

#include <string>
#include <string_view>

namespace quillonet {

// The installed data directory as seen from the directory of the executables
// ("../share/quillonet" for the usual bin/ and share/), so an installation moved as a
// whole, or installed under a DESTDIR, still finds its files.
std::string_view installedDataDirectoryFromBinaries();

// `executableDirectory` when a list file lies there; otherwise the installed data
// directory beside it when a list file lies there; otherwise `executableDirectory`, so
// the messages about missing list files name the place a build tree uses. No trailing '/'.
std::string dataDirectory(std::string_view executableDirectory);

// True when `dataDirectory` is not the executable's own directory: the program runs from
// its installation, whose desktop entry and MIME package were installed with it.
bool runsInstalled(std::string_view executableDirectory, std::string_view dataDirectory);

}  // namespace quillonet
