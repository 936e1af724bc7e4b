// ProblemsTold: which of the problems that the updates of a watch meet are still to be told.
// Every update walks the whole tree and meets a folder that cannot be listed again; the
// user hears of it once, and again only once it has been readable in between.
#pragma once

#include <set>
#include <string>
#include <utility>

#include "support/build_report.h"

namespace quillonet {

class ProblemsTold {
 public:
  // An update met `problem`: true when it is news, that is the update before did not meet
  // it too.
  bool isNews(const BuildProblem& problem);
  // An update walked everything: what it did not meet is gone, and news when it comes back.
  void updateEnded();

 private:
  using Key = std::pair<std::string, std::string>;  // path, reason
  std::set<Key> m_told;
  std::set<Key> m_metNow;
};

}  // namespace quillonet
