// registerFileType: makes the desktop know the program's index files: a MIME type for
// "*.<extension>" and a desktop entry that opens such a file with the program. Each is
// written only when missing; an existing desktop entry stops the rest.
#pragma once

#include <string>
#include <string_view>

namespace quillonet {

// Where the freedesktop files go: $XDG_DATA_HOME, or ~/.local/share when it is unset
// (or not absolute); "" when not even the home directory is known.
std::string xdgDataHome();

// Writes <dataHome>/mime/packages/quillonet.xml (the MIME package for *.<extension>) when
// missing and, unless <dataHome>/applications/quillonet.desktop exists, the desktop entry
// with Exec (the quoted program path and %f), Icon and MimeType. update-mime-database
// runs after the MIME package was written, update-desktop-database after the desktop
// entry was, each only when installed; no shell is involved. Failures are silent: the
// program works without the registration. An empty dataHome writes nothing.
void registerFileType(std::string_view typeName, std::string_view iconPath,
                      std::string_view programPath, std::string_view extension,
                      const std::string& dataHome);

// The program path quoted by the desktop-entry rules, so a path with blanks, quotes,
// backslashes or '%' stays one argument: in double quotes when it holds a reserved
// character (with ", `, $ and \ escaped inside), '%' doubled, and then escaped once more
// as a string value of the file (each backslash doubled). The text as it goes after
// "Exec=".
std::string quoteDesktopExecArgument(std::string_view path);

}  // namespace quillonet
