// The index kept current while the windows run, through the real forms: a change of the
// indexed tree is found, the result list and the quick view follow it, and the end of
// the program saves the index to its file without a question.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <string>

#include "testing/index_file_text.h"
#include "testing/temp_dir.h"
#include "ui/message_window.h"
#include "ui_testing.h"

namespace quillonet::ui::testing {
namespace {

using quillonet::testing::TempDir;

// The system reports a change within moments and the list follows within a second or
// two; the budget only ends a test that fails.
constexpr int kGiveUpMs = 15'000;

// A text index file of `directory` whose one document, a.txt, holds `word`.
std::string indexText(const std::string& directory, const std::string& word) {
  return "10\r\n1\r\n1\r\n" + directory + "\r\n\r\nFALSE\r\n" + word + "\r\n1\r\n" + directory +
         "/a.txt\r\n";
}

TEST(LiveIndexWindow, AChangedTreeIsFoundAndSavedWithoutARebuild) {
  TempDir files;
  files.write("docs/a.txt", "alpha");
  const std::string index = files.write("live.qlx", indexText(files.file("docs"), "ALPHA"));
  StartedProgram started({index}, {}, StartedProgram::Load::Waited, StartedProgram::Live::AsSet);
  ASSERT_TRUE(started.run().liveIndex().watching());
  int questions = 0;
  auto watch = answerEveryModal<MessageWindow>([&](MessageWindow* dialog) {
    ++questions;
    dialog->done(1);
  });
  // A word the tree does not hold yet: searched for, not found.
  child<QComboBox>(started.main(), "CbB_zoek_string")->setEditText("zebraword");
  child<QPushButton>(started.main(), "B_search")->click();
  auto* results = child<QListView>(started.main(), "ListBox1");
  EXPECT_EQ(rowCount(*results), 0);
  const int notFound = questions;

  // The list follows the tree.
  const std::string added = files.write("docs/sub/b.txt", "a zebraword here");
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return rowCount(*results) == 1 && rowText(*results, 0).toStdString() == added; },
      kGiveUpMs));
  EXPECT_EQ(started.main().statusText(), "  1 documents found");
  // So does the quick view of the document shown.
  results->setCurrentIndex(rowOf(*results, 0));
  started.main().showSelectedDocument();
  ASSERT_TRUE(waitForQuickView(started.main()));
  auto* memo = child<QTextEdit>(started.main(), "Memo1");
  EXPECT_FALSE(memo->toPlainText().contains("rewritten"));
  files.write("docs/sub/b.txt", "a zebraword rewritten");
  EXPECT_TRUE(QTest::qWaitFor([&] { return memo->toPlainText().contains("rewritten"); }, kGiveUpMs))
      << memo->toPlainText().toStdString();
  EXPECT_EQ(questions, notFound);

  // The end saves the index to its file, unasked.
  waitForWork(started.run());
  started.main().close();
  waitForWork(started.run());
  EXPECT_FALSE(started.main().isVisible());
  delete watch;
  EXPECT_EQ(questions, notFound);
  const std::string saved = quillonet::testing::indexFileAsText(index);
  EXPECT_NE(saved.find("rewritten"), std::string::npos) << saved;
  EXPECT_NE(saved.find(added), std::string::npos) << saved;
}

TEST(LiveIndexWindow, TurnedOffTheIndexStaysAsLoaded) {
  TempDir files;
  files.write("docs/a.txt", "alpha");
  const std::string index = files.write("live.qlx", indexText(files.file("docs"), "ALPHA"));
  StartedProgram started({index}, "[General]\nLiveIndex=0\n", StartedProgram::Load::Waited,
                         StartedProgram::Live::AsSet);
  EXPECT_FALSE(started.run().liveIndex().watching());
  EXPECT_FALSE(started.run().program().indexKeptCurrent);
}

}  // namespace
}  // namespace quillonet::ui::testing
