// The exclusion patterns as the build dialog's one line shows them.
#include "app/build_scope.h"

#include <gtest/gtest.h>

namespace quillonet {
namespace {

TEST(ExclusionLine, SplitsAtCommasAndLineEndsAndTrimsEachPattern) {
  struct Case {
    std::string text;
    std::vector<std::string> patterns;
  };
  const Case cases[] = {
      {"", {}},
      {" , ,\n", {}},
      {"*.log", {"*.log"}},
      {"*.log, /build/ ,doc/**/*.tmp", {"*.log", "/build/", "doc/**/*.tmp"}},
      {"a b.txt\r\n!keep.log\n\t/out/", {"a b.txt", "!keep.log", "/out/"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(exclusionPatternsOf(c.text), c.patterns);
    // What the line shows of them gives them back.
    EXPECT_EQ(exclusionPatternsOf(exclusionLineOf(c.patterns)), c.patterns);
  }
  EXPECT_EQ(exclusionLineOf({"*.log", "/build/"}), "*.log, /build/");
}

}  // namespace
}  // namespace quillonet
