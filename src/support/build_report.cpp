/*
 * Keeps one build's problems and counts until clear() resets them for the next build.
 */
#include "support/build_report.h"

namespace quillonet {

void BuildReport::clear() {
  m_problems.clear();
  m_wordsRefused = 0;
  m_documentsLeftOut = 0;
  m_documentsWhenMemoryRanOut = 0;
}

void BuildReport::addProblem(std::string_view path, std::string_view reason) {
  m_problems.push_back({std::string(path), std::string(reason)});
  if (onProblem) onProblem(m_problems.back());
}

// The increment comes first, so an unattended build still counts each refused word though it
// always gets false.
bool BuildReport::noteWordTableFull() { return ++m_wordsRefused == 1 && !unattended; }

}  // namespace quillonet
