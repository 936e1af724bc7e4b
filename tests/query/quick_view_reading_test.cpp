#include "query/quick_view_reading.h"

#include <gtest/gtest.h>

#include <string>

#include "support/fold_upper.h"
#include "testing/temp_dir.h"

namespace quillonet {
namespace {

// A view called off stops reading at the next piece of its document: an occurrence 4 MB
// into a text file is then never reached.
TEST(QuickViewReading, AViewCalledOffReadsNoFurther) {
  const testing::TempDir dir;
  const std::string path = dir.write("long.txt", std::string(4 << 20, ' ') + "lighthouse\r");
  const struct {
    bool stopped;
    QuickViewResult result;
  } rows[] = {{false, QuickViewResult::Stretch}, {true, QuickViewResult::NoMoreMatches}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.stopped);
    QuickViewRequest request;
    request.path = path;
    request.words.words[0] = foldUpper("lighthouse");
    request.words.count = 1;
    int asked = 0;
    request.switches.stopRequested = [&asked, &row] {
      ++asked;
      return row.stopped;
    };
    const QuickViewContent content = readQuickView(request, documentReader());
    EXPECT_EQ(content.result, row.result);
    // Asked before each piece of 256 KiB is fetched, and stopped at the first.
    EXPECT_EQ(asked > 1, !row.stopped) << asked;
  }
}

}  // namespace
}  // namespace quillonet
