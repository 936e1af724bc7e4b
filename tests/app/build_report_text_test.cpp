/*
 * Checks the sentences and the list that a BuildReport is turned into. Each test fills a report
 * through addProblem and the note methods, or leaves it empty, then compares what the text
 * functions return with the expected wording. A report accumulates until clear(), so a test that
 * goes on to a second case clears it first.
 */
#include "app/build_report_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace quillonet {
namespace {

TEST(BuildReportText, EmptyReportSaysNothing) {
  BuildReport report;
  EXPECT_TRUE(report.empty());
  EXPECT_TRUE(buildReportSummary(report).empty());
  EXPECT_EQ(buildReportSummaryLine(report), "");
  EXPECT_EQ(buildReportList(report), "");
}

// Problems are grouped by the text of their reason, and a reason takes its place when first met:
// Error 5 is met twice around one damaged PDF, giving 2 and then 1. The callback and the list are
// not grouped and keep the three paths in order.
TEST(BuildReportText, ProblemsAreCountedByReasonInTheOrderMet) {
  BuildReport report;
  std::vector<std::string> seen;
  report.onProblem = [&](const BuildProblem& p) { seen.push_back(p.path); };
  report.addProblem("/d/a.txt", "Error 5: file access denied");
  report.addProblem("/d/b.pdf", "damaged PDF");
  report.addProblem("/d/c.txt", "Error 5: file access denied");
  EXPECT_EQ(seen, (std::vector<std::string>{"/d/a.txt", "/d/b.pdf", "/d/c.txt"}));
  EXPECT_EQ(buildReportSummary(report),
            std::vector<std::string>{"3 entries could not be read: 2 Error 5: file access "
                                     "denied, 1 damaged PDF."});
  EXPECT_EQ(buildReportList(report),
            "/d/a.txt  (Error 5: file access denied)\n/d/b.pdf  (damaged PDF)\n"
            "/d/c.txt  (Error 5: file access denied)\n");

  // clear() drops the three earlier problems, so the count restarts at 1 and the wording becomes
  // singular.
  report.clear();
  report.addProblem("/d/only.txt", "Error 2: file not found");
  EXPECT_EQ(buildReportSummaryLine(report),
            "1 entry could not be read: 1 Error 2: file not found.");
}

// The common prefix makes one kind of three problems, and what follows it is counted inside the
// brackets: 2 damaged plus 1 encrypted give 3, and Error 5 brings the total to 4.
TEST(BuildReportText, DocumentsKeptByTheirNamesAreOneKindWithTheirReasons) {
  BuildReport report;
  report.addProblem("/d/a.pdf", "Indexed by its name only: damaged or truncated");
  report.addProblem("/d/b.txt", "Error 5: file access denied");
  report.addProblem("/d/c.odt", "Indexed by its name only: encrypted or password-protected");
  report.addProblem("/d/d.docx", "Indexed by its name only: damaged or truncated");
  EXPECT_EQ(buildReportSummaryLine(report),
            "4 entries could not be read: 3 indexed by their names only (2 damaged or "
            "truncated, 1 encrypted or password-protected), 1 Error 5: file access denied.");
  // The list keeps each document's whole reason.
  EXPECT_TRUE(buildReportList(report).starts_with(
      "/d/a.pdf  (Indexed by its name only: damaged or truncated)\n/d/b.txt  (Error 5"));

  report.clear();
  report.addProblem("/d/a.pdf", "Indexed by its name only: damaged or truncated");
  EXPECT_EQ(buildReportSummaryLine(report),
            "1 entry could not be read: 1 indexed by its name only (1 damaged or truncated).");
}

TEST(BuildReportText, TablesThatFilledAreSaidOnceWithTheFilesLeftOut) {
  BuildReport report;
  EXPECT_TRUE(report.noteWordTableFull());
  EXPECT_FALSE(report.noteWordTableFull());  // once per build
  for (int i = 0; i < 50; ++i) report.noteDocumentLeftOut();
  report.addProblem("/d/x.txt", "Error 5: file access denied");
  // Both calls count as refused words, although only the first returned true.
  EXPECT_EQ(report.wordsRefused(), 2);
  EXPECT_EQ(buildReportSummary(report),
            (std::vector<std::string>{
                "1 entry could not be read: 1 Error 5: file access denied.",
                "Max number of words in index reached.",
                "The document table is full: 50 files were left out of the index."}));

  // A build nobody watches shows no notice at once; a new build starts afresh.
  report.clear();
  EXPECT_TRUE(report.empty());
  report.unattended = true;
  // Unattended, even the first call returns false, yet wordTableFilled() still reports it.
  EXPECT_FALSE(report.noteWordTableFull());
  EXPECT_TRUE(report.wordTableFilled());
  report.noteDocumentLeftOut();
  EXPECT_EQ(buildReportSummary(report).back(),
            "The document table is full: 1 file was left out of the index.");
}

TEST(BuildReportText, AHundredThousandProblemsMakeOneList) {
  BuildReport report;
  // Even numbers give Error 2 and odd ones Error 5, 50000 each; Error 2 leads because i = 0 adds
  // it first.
  for (int i = 0; i < 100'000; ++i)
    report.addProblem("/d/" + std::to_string(i),
                      i % 2 ? "Error 5: file access denied" : "Error 2: file not found");
  EXPECT_EQ(buildReportSummaryLine(report),
            "100000 entries could not be read: 50000 Error 2: file not found, 50000 Error 5: "
            "file access denied.");
  const std::string list = buildReportList(report);
  // One line break per problem shows that the list leaves none out.
  EXPECT_EQ(std::count(list.begin(), list.end(), '\n'), 100'000);
}

}  // namespace
}  // namespace quillonet
