/*
 * Problems are looked up only in the last ended update's set, so a repeat within one update is
 * news again.
 */
#include "app/problems_told.h"

namespace quillonet {

bool ProblemsTold::isNews(const BuildProblem& problem) {
  Key key{problem.path, problem.reason};
  const bool news = !m_told.contains(key);
  m_metNow.insert(std::move(key));
  return news;
}

void ProblemsTold::updateEnded() {
  m_told = std::move(m_metNow);
  m_metNow.clear();
}

}  // namespace quillonet
