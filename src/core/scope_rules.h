// ScopeRules: whether an index's rules leave out a path, asked of any path at any time (by
// the watch of its folders), where WalkExclusions answers as the walk goes down the tree.
// The answer is the walk's: a path below a folder the walk does not enter is left out too.
#pragma once

#include <string>
#include <utility>

#include "state/index_scope.h"

namespace quillonet {

class ScopeRules {
 public:
  explicit ScopeRules(IndexScope scope) : m_scope(std::move(scope)) {}

  // True when every folder of the scope that holds `path` leaves it out; false for a
  // folder itself and for a path outside them all. The ignore files are read afresh.
  bool leftOut(const std::string& path, bool isDirectory) const;

 private:
  IndexScope m_scope;
};

}  // namespace quillonet
