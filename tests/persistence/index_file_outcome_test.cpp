/*
 * Runs a load and a save directly and checks that they tell how they went only through the
 * returned outcome and the step hooks. Each case gets its own directory and program, and the hooks
 * write into a log that is compared with the expected steps in order. The recording window and
 * dialogs must stay untouched whether the case succeeds or fails.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "persistence/index_file.h"
#include "persistence/index_file_fixture.h"
#include "testing/recorders.h"
#include "testing/temp_dir.h"

namespace quillonet {
namespace {

using testing::kSmallTables;
using testing::kWorkedExample;
using testing::TempDir;
using testing::TestProgram;

using Result = IndexFileOutcome::Result;

// The steps a save or a load told of, in order.
struct StepLog {
  std::vector<std::string> steps;
  // The hooks capture this log by address, so it must outlive the load or save they are handed to.
  IndexFileSteps hooks() {
    IndexFileSteps hooks;
    hooks.rowsBegin = [this] { steps.emplace_back("rows begin"); };
    hooks.rowsEnd = [this] { steps.emplace_back("rows end"); };
    hooks.adopted = [this] { steps.emplace_back("adopted"); };
    return hooks;
  }
};

// The caller must set the rebuild dialog's time to "untouched" before the run, or the last check
// fails.
void expectNothingPainted(const TestProgram& t) {
  EXPECT_TRUE(t.mainWindow.statusHistory.empty());
  EXPECT_EQ(t.mainWindow.busyCount, 0);
  EXPECT_TRUE(t.mainWindow.caption.empty());
  EXPECT_TRUE(t.mainWindow.scanPath.empty());
  EXPECT_TRUE(t.mainWindow.query.empty());
  EXPECT_EQ(t.mainWindow.queryFocusCount, 0);
  EXPECT_EQ(t.dailyRebuildDialog.time, "untouched");
}

// The load says how it went and shows nothing.
TEST(IndexFileOutcome, ALoadReturnsHowItWentAndShowsNothing) {
  // The first line with its LF, "10\r\n". The damaged case puts "x" after it, so the version is
  // accepted and the word count is what fails.
  const std::string versionLine = kWorkedExample.substr(0, kWorkedExample.find('\n') + 1);
  struct Case {
    const char* name;
    std::string bytes;  // empty: no file at all
    Result result;
    std::int32_t ioError;
    std::vector<std::string> steps;
  };
  // A missing file or another version ends the load before any step. Damage found in the body
  // still gives "rows end" after "rows begin", but never "adopted", since the tables are not taken
  // over.
  const Case cases[] = {
      {"sound", kWorkedExample, Result::Done, 0, {"rows begin", "rows end", "adopted"}},
      {"missing", "", Result::OpenFailed, 2, {}},
      {"another version", "999\r\n", Result::WrongVersion, 0, {}},
      {"damaged", versionLine + "x\r\n", Result::Damaged, 0, {"rows begin", "rows end"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    TestProgram t(kSmallTables);
    t.dailyRebuildDialog.time = "untouched";
    const std::string path =
        c.bytes.empty() ? dir.file("none.qlx") : dir.write("index.qlx", c.bytes);
    StepLog log;
    LineFile file(t.program.pendingIoError);
    const IndexFileOutcome outcome = readIndexFile(t.program, path, file, log.hooks());
    EXPECT_EQ(outcome.result, c.result);
    EXPECT_EQ(outcome.path, path);
    // The problem text is filled for a damaged file and for no other result; a failed open is told
    // by ioError.
    EXPECT_EQ(outcome.problem.empty(), c.result != Result::Damaged);
    EXPECT_EQ(outcome.ioError, c.ioError);
    EXPECT_TRUE(t.dialog.shown.empty());
    EXPECT_EQ(log.steps, c.steps);
    EXPECT_EQ(t.store.indexPresent, c.result == Result::Done);
    expectNothingPainted(t);
  }
}

TEST(IndexFileOutcome, ASaveReturnsHowItWentAndShowsNothing) {
  struct Case {
    const char* name;
    const char* file;
    Result result;
    std::int32_t ioError;
    std::vector<std::string> steps;
  };
  const Case cases[] = {
      {"written", "index.qlx", Result::Done, 0, {"rows begin"}},
      {"directory missing", "no/such/index.qlx", Result::OpenFailed, 3, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    TestProgram t(kSmallTables);
    t.dailyRebuildDialog.time = "untouched";
    // Set beforehand so that the check below can see a finished save clear it and a failed one
    // leave it.
    t.store.dataModified = true;
    StepLog log;
    const IndexFileOutcome outcome = writeIndexFile(t.program, dir.file(c.file), log.hooks());
    EXPECT_EQ(outcome.result, c.result);
    EXPECT_EQ(outcome.ioError, c.ioError);
    EXPECT_TRUE(t.dialog.shown.empty());
    EXPECT_EQ(log.steps, c.steps);
    EXPECT_EQ(t.store.dataModified, c.result != Result::Done);
    expectNothingPainted(t);
  }
}

}  // namespace
}  // namespace quillonet
