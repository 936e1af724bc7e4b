#include "app/problems_told.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillonet {
namespace {

// Updates one after the other, each with the problems it meets; told: those said.
TEST(ProblemsTold, EachProblemIsToldOnceUntilItHasGoneAway) {
  const BuildProblem closed{"/docs/closed", "Error 5: file access denied"};
  const BuildProblem other{"/docs/other", "Error 5: file access denied"};
  const BuildProblem closedOtherwise{"/docs/closed", "Error 100: Disk read error"};
  struct Update {
    std::vector<BuildProblem> met;
    std::vector<std::string> told;  // "path (reason)"
  };
  const std::vector<Update> updates = {
      {{closed}, {"/docs/closed (Error 5: file access denied)"}},
      {{closed}, {}},
      {{closed, other}, {"/docs/other (Error 5: file access denied)"}},
      // Readable again, then closed again: told again.
      {{other}, {}},
      {{closed, other}, {"/docs/closed (Error 5: file access denied)"}},
      // The same folder for another reason is news.
      {{closedOtherwise}, {"/docs/closed (Error 100: Disk read error)"}},
  };
  ProblemsTold told;
  for (std::size_t u = 0; u < updates.size(); ++u) {
    SCOPED_TRACE("update " + std::to_string(u + 1));
    std::vector<std::string> said;
    for (const BuildProblem& problem : updates[u].met)
      if (told.isNews(problem)) said.push_back(problem.path + " (" + problem.reason + ")");
    told.updateEnded();
    EXPECT_EQ(said, updates[u].told);
  }
}

}  // namespace
}  // namespace quillonet
