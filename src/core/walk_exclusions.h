// WalkExclusions: what the walk of one indexed folder leaves out outside the classic mode:
// hidden files (a name that begins with '.'), what the .gitignore and .ignore files of the
// folder and of the directories below it exclude, and the user's own patterns, unless the
// index takes everything. The conventions are ripgrep's: a .gitignore counts only inside a
// git repository (a directory with a .git, or below one), a .ignore anywhere; a file deeper
// down decides before one above it, a .ignore before the .gitignore beside it, and the
// user's patterns (relative to the folder) before all of them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/ignore_patterns.h"
#include "state/index_scope.h"

namespace quillonet {

class WalkExclusions {
 public:
  // For the folder `root` (held without its trailing '/'), by the rules of `scope`.
  WalkExclusions(std::string root, const IndexScope& scope);

  // The walk enters `directory` (the root or one below it): its own .ignore and .gitignore
  // are read. Directories are entered depth first, a directory before those below it.
  void enter(const std::string& directory);
  // Whether the walk passes over the entry at `path` below the root, a directory or not.
  bool leftOut(const std::string& path, bool isDirectory);

 private:
  struct Frame {
    std::string directory;
    IgnorePatterns ignore;
    IgnorePatterns gitignore;
    bool inRepository = false;
  };
  // The frames of directories that are not above `path` go.
  void leave(std::string_view path);

  std::string m_root;
  bool m_everything;
  // The root lies in a git repository (it, or a directory above it, holds a .git).
  bool m_rootInRepository = false;
  IgnorePatterns m_user;
  std::vector<Frame> m_frames;
};

}  // namespace quillonet
