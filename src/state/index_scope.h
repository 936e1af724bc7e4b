// IndexScope: what an index covers and what it leaves out, kept with the index so that an
// update walks exactly as the build that made it did.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quillonet {

struct IndexedFolder {
  // Held without its trailing '/' (the root "/" as "").
  std::string path;
  bool subfolders = true;
  bool operator==(const IndexedFolder&) const = default;
};

struct IndexScope {
  // In the order they are walked; empty when the index does not say (a text index file):
  // the indexed directory then, with subfolders as the build is asked.
  std::vector<IndexedFolder> folders;
  // Every file is taken: hidden ones, and those that .gitignore and .ignore files leave out.
  bool everything = false;
  // The user's own patterns of what to leave out, in gitignore syntax, as given.
  std::vector<std::string> exclusions;
  bool operator==(const IndexScope&) const = default;
};

}  // namespace quillonet
