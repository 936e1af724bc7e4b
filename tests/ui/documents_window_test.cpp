// The windows over documents as a Linux user keeps them: a new index of UTF-8 text, an
// Office file and a damaged PDF, found with umlauts, shown in the quick view (the damaged
// file with why it is not), and the damaged file named once in the build's report.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

#include "testing/temp_dir.h"
#include "ui/build_report_dialog.h"
#include "ui_testing.h"

namespace quillonet::ui::testing {
namespace {

// The directory comes from a macro that the build has to define as a string literal.
const std::string kFixtures = QUILLONET_FIXTURE_DIR;

TEST(DocumentsWindow, ConvertedAndExtractedTextIsFoundShownAndFailuresReportedOnce) {
  StartedProgram started;
  const quillonet::testing::TempDir& work = started.work();
  work.write("Docs/note.txt", "Ein Brief an K\xC3\xB6nig J\xC3\xBCrgen\n");
  work.write("Docs/report.docx", quillonet::testing::readFile(kFixtures + "/report.docx"));
  work.write("Docs/truncated.pdf",
             quillonet::testing::readFile(kFixtures + "/broken/truncated.pdf"));
  const std::string documents = work.file("Docs");

  int reports = 0;
  QString problems;
  auto reportWatch = answerEveryModal<BuildReportDialog>([&](BuildReportDialog* report) {
    ++reports;
    problems = child<QPlainTextEdit>(*report, "M_problems")->toPlainText();
    QTest::mouseClick(child<QPushButton>(*report, "B_OK"), Qt::LeftButton);
  });
  answerCreateIndexWith(documents);
  started.main().createIndex();
  delete reportWatch;

  EXPECT_EQ(reports, 1);
  EXPECT_EQ(problems.count(QString::fromStdString(documents + "/truncated.pdf")), 1)
      << problems.toStdString();
  EXPECT_TRUE(problems.contains("damaged or truncated")) << problems.toStdString();

  auto* query = child<QComboBox>(started.main(), "CbB_zoek_string");
  auto* list = child<QListView>(started.main(), "ListBox1");
  auto* memo = child<QTextEdit>(started.main(), "Memo1");
  const struct {
    const char* query;
    std::string document;
    const char* shown;
  } rows[] = {
      {"könig", documents + "/note.txt", "Ein Brief an König Jürgen"},
      {"lanterns", documents + "/report.docx", "Jürgen counted the lanterns"},
      {"truncated", documents + "/truncated.pdf", "could not be read: damaged or truncated."},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.query);
    query->setEditText(QString::fromUtf8(row.query));
    started.main().search();
    ASSERT_EQ(rowCount(*list), 1);
    EXPECT_EQ(rowText(*list, 0).toStdString(), row.document);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualRect(rowOf(*list, 0)).center());
    ASSERT_TRUE(waitForQuickView(started.main()));
    EXPECT_TRUE(memo->toPlainText().contains(QString::fromUtf8(row.shown)))
        << memo->toPlainText().toStdString();
  }
}

}  // namespace
}  // namespace quillonet::ui::testing
