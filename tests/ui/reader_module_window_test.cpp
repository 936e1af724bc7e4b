// The windows load the module of format readers only when they read a document that
// needs it: not to start, build an index of text or search it, but at the quick view of
// a PDF file.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFileDialog>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <fstream>
#include <string>

#include "testing/temp_dir.h"
#include "ui_testing.h"

namespace quillonet::ui::testing {
namespace {

const std::string kFixtures = QUILLONET_FIXTURE_DIR;

// Whether a mapping of this process names `library`.
bool mapped(const std::string& library) {
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);)
    if (line.find(library) != std::string::npos) return true;
  return false;
}

TEST(ReaderModuleWindow, IsLoadedByTheFirstDocumentThatNeedsItAndNotBefore) {
  if (mapped("quillonet-formats.so")) GTEST_SKIP() << "an earlier test of this run read a PDF file";
  StartedProgram started;
  // Poppler alone: the tests' own support links libzip, and Qt's fonts expat.
  EXPECT_FALSE(mapped("libpoppler"));

  const quillonet::testing::TempDir& work = started.work();
  const std::string note = work.write("Docs/note.txt", "The lighthouse note\n");
  const std::string documents = work.file("Docs");
  answerCreateIndexWith(documents);
  started.main().createIndex();
  auto* list = child<QListView>(started.main(), "ListBox1");
  child<QComboBox>(started.main(), "CbB_zoek_string")->setEditText("lighthouse");
  started.main().search();
  ASSERT_EQ(rowCount(*list), 1);
  EXPECT_FALSE(mapped("quillonet-formats.so"));

  // The document found is a PDF file now: its quick view needs the readers.
  work.write("Docs/note.txt", quillonet::testing::readFile(kFixtures + "/letter.pdf"));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                    list->visualRect(rowOf(*list, 0)).center());
  ASSERT_TRUE(waitForQuickView(started.main()));
  auto* memo = child<QTextEdit>(started.main(), "Memo1");
  EXPECT_TRUE(memo->toPlainText().contains("lighthouse keeper"))
      << memo->toPlainText().toStdString();
  EXPECT_TRUE(mapped("quillonet-formats.so"));
  EXPECT_TRUE(mapped("libpoppler"));
}

}  // namespace
}  // namespace quillonet::ui::testing
