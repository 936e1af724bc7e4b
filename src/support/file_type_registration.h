// registerFileType: makes the desktop know the program's index files: a MIME type for
// "*.<extension>" and a desktop entry that opens such a file with the program. Each is
// written only when missing; an existing desktop entry stops the rest.
#pragma once

#include <string>
#include <string_view>

namespace quillonet {

// Where the freedesktop files go: $XDG_DATA_HOME, or ~/.local/share when it is unset.
std::string xdgDataHome();

// Writes <dataHome>/mime/packages/quillonet.xml (the MIME package for *.<extension>) when
// missing and, unless <dataHome>/applications/quillonet.desktop exists, the desktop entry
// with Exec (the quoted program path and %f), Icon and MimeType; then runs
// update-mime-database and update-desktop-database when they are present. Failures are
// silent: the program works without the registration.
void registerFileType(std::string_view typeName, std::string_view iconPath,
                      std::string_view programPath, std::string_view extension,
                      const std::string& dataHome);

// The program path quoted by the desktop-entry rules, so a path with blanks, quotes,
// backslashes or '%' stays one argument.
std::string quoteDesktopExecArgument(std::string_view path);

}  // namespace quillonet
