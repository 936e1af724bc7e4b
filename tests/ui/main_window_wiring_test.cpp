// The main window's buttons and recent-file items, each driven as the user does: a
// signal left unconnected fails here.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <string>

#include "testing/temp_dir.h"
#include "ui_testing.h"

namespace quillonet::ui::testing {
namespace {

using quillonet::testing::TempDir;

// An index file of one document, `documentPath`, holding ALPHA, BETA and GAMMA, for the
// indexed directory `directory`.
std::string indexFile(const std::string& directory, const std::string& documentPath) {
  return "10\r\n3\r\n1\r\n" + directory + "\r\n\r\nFALSE\r\n" +
         "ALPHA\r\n1\r\nBETA\r\n1\r\nGAMMA\r\n1\r\n" + documentPath + "\r\n";
}

// Settings whose four recent files are `dir`/index1.qlx to `dir`/index4.qlx.
std::string recentFiles(const std::string& dir) {
  std::string text = "[General]\n";
  for (const char slot : {'1', '2', '3', '4'}) {
    text += std::string("menu_path_") + slot + "=" + dir + "\n";
    text += std::string("menu_file_") + slot + "=index" + slot + "\n";
    text += std::string("menu_ext_") + slot + "=qlx\n";
  }
  return text;
}

TEST(MainWindowWiring, EachRecentFileItemLoadsItsFile) {
  TempDir files;
  const std::string document = files.write("docs/text.txt", "alpha beta gamma\r\n");
  for (const char slot : {'1', '2', '3', '4'}) {
    files.write(std::string("index") + slot + ".qlx",
                indexFile(files.file(std::string("docs") + slot), document));
  }
  StartedProgram started({}, recentFiles(files.path()));
  for (const char slot : {'1', '2', '3', '4'}) {
    SCOPED_TRACE(slot);
    const std::string item = std::string("MNU_lastfile") + slot;
    child<QAction>(started.main(), item.c_str())->trigger();
    waitForWork(started.run());
    EXPECT_EQ(started.run().store().indexedDirectory(), files.file(std::string("docs") + slot));
    EXPECT_EQ(started.main().windowTitle().toStdString(),
              "Quillonet   [" + files.file(std::string("index") + slot + ".qlx") + "]");
  }
}

TEST(MainWindowWiring, TheQuickViewButtonsStepThroughTheOccurrences) {
  TempDir files;
  std::string text;
  // The view shows 200 characters before an occurrence and 800 after it: 1,200 between
  // two occurrences give each a text of its own.
  for (int i = 1; i <= 3; ++i) text += "alpha number " + std::to_string(i) + std::string(1200, '.');
  const std::string document = files.write("docs/text.txt", text);
  const std::string index = files.write("steps.qlx", indexFile(files.file("docs"), document));
  StartedProgram started({index});
  child<QComboBox>(started.main(), "CbB_zoek_string")->setEditText("alpha");
  child<QPushButton>(started.main(), "B_search")->click();
  auto* results = child<QListView>(started.main(), "ListBox1");
  ASSERT_EQ(rowCount(*results), 1);
  // A click on the item found shows its first occurrence.
  const QRect itemPlace = results->visualRect(rowOf(*results, 0));
  results->clearSelection();
  QTest::mouseClick(results->viewport(), Qt::LeftButton, {}, itemPlace.center());
  ASSERT_TRUE(waitForQuickView(started.main()));
  const Program& program = started.run().program();
  auto* memo = child<QTextEdit>(started.main(), "Memo1");
  EXPECT_EQ(program.hitNumber, 1);
  const QString first = memo->toPlainText();

  const struct {
    const char* button;
    int hit;
  } steps[] = {{"B_next_word", 2}, {"B_next_word", 3}, {"B_previous_word", 2}, {"B_first_word", 1}};
  for (const auto& step : steps) {
    SCOPED_TRACE(step.button);
    child<QPushButton>(started.main(), step.button)->click();
    ASSERT_TRUE(waitForQuickView(started.main()));
    EXPECT_EQ(program.hitNumber, step.hit);
    EXPECT_EQ(memo->toPlainText() == first, step.hit == 1);
  }
}

}  // namespace
}  // namespace quillonet::ui::testing
