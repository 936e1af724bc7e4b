#include "core/scope_rules.h"

#include <string_view>

#include "core/walk_exclusions.h"

namespace quillonet {
namespace {

// Whether the walk of `folder` passes over `path`, which lies below it: each directory on
// the way is entered as the walk enters it, and one it passes over takes all below along.
bool leftOutOfFolder(const IndexedFolder& folder, const IndexScope& scope, const std::string& path,
                     bool isDirectory) {
  WalkExclusions exclusions(folder.path, scope);
  exclusions.enter(folder.path);
  for (std::size_t slash = path.find('/', folder.path.size() + 1); slash != std::string::npos;
       slash = path.find('/', slash + 1)) {
    const std::string directory = path.substr(0, slash);
    if (exclusions.leftOut(directory, true)) return true;
    exclusions.enter(directory);
  }
  return exclusions.leftOut(path, isDirectory);
}

bool isBelow(std::string_view path, std::string_view folder) {
  return path.size() > folder.size() && path.starts_with(folder) && path[folder.size()] == '/';
}

}  // namespace

bool ScopeRules::leftOut(const std::string& path, bool isDirectory) const {
  bool held = false;
  for (const IndexedFolder& folder : m_scope.folders) {
    if (!isBelow(path, folder.path)) continue;
    held = true;
    // A folder walked without its subfolders takes only what lies in it.
    const bool deeper = path.find('/', folder.path.size() + 1) != std::string::npos;
    if (!(deeper && !folder.subfolders) && !leftOutOfFolder(folder, m_scope, path, isDirectory))
      return false;
  }
  return held;
}

}  // namespace quillonet
