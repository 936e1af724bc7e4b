// Where the desktop opens a listed document: the file and the directory it lies in.
#pragma once

#include <string>
#include <string_view>

namespace quillonet {

struct LaunchTarget {
  std::string file;
  std::string directory;
};

// The file and directory handed to the desktop for a listed path: the path as listed
// (first 250 characters), and the part before its last '/' ("/" for a document in the
// root, "" for a path without '/').
LaunchTarget launchTarget(std::string_view listedPath);

}  // namespace quillonet
