/*
 * Checks how a listed document is handed to the system's launcher. launchTarget splits the listed
 * name into a file and its directory, and launchDocument picks a row of the results and passes
 * both on. A recording launcher stands in for the real one, so nothing is opened, and the
 * recorders behind t.views show what else was touched.
 */
#include "query/document_launch.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/document_launch_command.h"
#include "testing/recorders.h"

namespace quillonet {
namespace {

using testing::TestProgram;

class RecordingLauncher : public platform::Launcher {
 public:
  bool open(std::string_view file, std::string_view directory) override {
    // Copied into strings, because the views need not outlive the call.
    calls.emplace_back(std::string(file), std::string(directory));
    return opens;
  }
  std::vector<std::pair<std::string, std::string>> calls;
  bool opens = true;  // an application was there for the type
};

struct TargetCase {
  std::string listed;
  std::string file;
  std::string directory;
};

TEST(LaunchTarget, FileAsListedAndTheDirectoryBeforeTheLastSlash) {
  const std::string deep = "/" + std::string(240, 'd') + "/report.txt";  // 252 characters
  // The file is passed on unchanged, with its blanks, colons and case. The directory loses its
  // last slash except at the root, where "/a.txt" gives "/"; a name without a slash gives an empty
  // directory.
  const TargetCase cases[] = {
      {"/data/report.txt", "/data/report.txt", "/data"},
      {"/a.txt", "/a.txt", "/"},
      {"a.txt", "a.txt", ""},
      {"docs/sub/Mixed Case.TXT", "docs/sub/Mixed Case.TXT", "docs/sub"},
      {"/my docs/annual report 2024.doc", "/my docs/annual report 2024.doc", "/my docs"},
      {"/data/dir:with:colons/x.txt", "/data/dir:with:colons/x.txt", "/data/dir:with:colons"},
      {"/data/", "/data/", "/data"},
      {deep, deep, "/" + std::string(240, 'd')},
  };
  for (const TargetCase& row : cases) {
    SCOPED_TRACE(row.listed);
    const LaunchTarget target = launchTarget(row.listed);
    EXPECT_EQ(target.file, row.file);
    EXPECT_EQ(target.directory, row.directory);
  }
}

TEST(LaunchTarget, ALongPathIsLaunchedWhole) {
  // A large index holds whole paths: nothing of one is cut, not even beyond 250.
  const std::string listed = std::string(250, 'n') + "/x.txt";
  // The slash is the 251st character: a cut at 250 would lose it and leave no directory at all.
  const LaunchTarget target = launchTarget(listed);
  EXPECT_EQ(target.file, listed);
  EXPECT_EQ(target.directory, std::string(250, 'n'));
}

// Fills the window with known contents before each test, so that expectNothingElseChanged can tell
// whether a launch altered them.
class LaunchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    t.mainWindow.results = {"/data/First Report.txt", "/home/user/Notes.DOC"};
    t.mainWindow.memo = {"shown text"};
    t.mainWindow.status = "   status";
    // Differs from the two results listed, so a recount would show.
    t.program.hitNumber = 4;
  }
  void expectNothingElseChanged(std::int32_t selected) {
    EXPECT_EQ(t.mainWindow.selected, selected);
    EXPECT_EQ(t.mainWindow.memo, std::vector<std::string>{"shown text"});
    EXPECT_EQ(t.mainWindow.status, "   status");
    // Catches a status that was set and then put back, which the comparison above would miss.
    EXPECT_TRUE(t.mainWindow.statusHistory.empty());
    EXPECT_EQ(t.mainWindow.results.size(), 2u);
    EXPECT_EQ(t.program.hitNumber, 4);
    EXPECT_TRUE(t.dialog.shown.empty());
  }

  TestProgram t;
  RecordingLauncher launcher;
};

TEST_F(LaunchTest, EachPressLaunchesTheSelectedDocumentOnce) {
  t.mainWindow.selected = 1;
  launchDocument(t.views, launcher);
  ASSERT_EQ(launcher.calls.size(), 1u);
  EXPECT_EQ(launcher.calls[0].first, "/home/user/Notes.DOC");
  EXPECT_EQ(launcher.calls[0].second, "/home/user");
  launchDocument(t.views, launcher);
  EXPECT_EQ(launcher.calls.size(), 2u);
  expectNothingElseChanged(1);
}

TEST_F(LaunchTest, WithoutSelectionLaunchesTheFirstListedDocument) {
  launchDocument(t.views, launcher);
  ASSERT_EQ(launcher.calls.size(), 1u);
  EXPECT_EQ(launcher.calls[0].first, "/data/First Report.txt");
  EXPECT_EQ(launcher.calls[0].second, "/data");
  // The first row is used without being selected: the selection stays at -1.
  expectNothingElseChanged(-1);
}

TEST_F(LaunchTest, ALaunchThatOpensNothingSaysSo) {
  // The launcher is still called; its false is what brings up the dialog, which names the document
  // on the second line.
  launcher.opens = false;
  t.mainWindow.selected = 1;
  launchDocument(t.views, launcher);
  ASSERT_EQ(t.dialog.shown.size(), 1u);
  EXPECT_EQ(t.dialog.shown[0].line1, "  No application opens this document:");
  EXPECT_EQ(t.dialog.shown[0].line2, "/home/user/Notes.DOC");
}

TEST(Launch, EmptyListLaunchesNothing) {
  // Made here and not taken from LaunchTest, whose SetUp fills the list.
  TestProgram t;
  RecordingLauncher launcher;
  launchDocument(t.views, launcher);
  EXPECT_TRUE(launcher.calls.empty());
  EXPECT_TRUE(t.mainWindow.statusHistory.empty());
  EXPECT_EQ(t.mainWindow.selected, -1);
}

}  // namespace
}  // namespace quillonet
