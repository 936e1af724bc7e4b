// Every script in the main window: a query typed in any script finds its document, the
// query box keeps it in its history, the quick view shows the document's line as it is
// with the whole word marked and right-to-left text laid out right to left; paths that
// are not UTF-8 are shown with replacement characters and opened byte for byte.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>
#include <QUrl>

#include "ui_testing.h"

namespace quillonet::ui::testing {
namespace {

// The block of the memo whose text is `line`, invalid when none is.
QTextBlock memoBlock(const QTextEdit& memo, const QString& line) {
  for (QTextBlock block = memo.document()->begin(); block.isValid(); block = block.next())
    if (block.text() == line) return block;
  return {};
}

// Searches for what the user types into the query box, ended by Return.
void typeQuery(MainWindow& main, const QString& text) {
  auto* query = child<QComboBox>(main, "CbB_zoek_string");
  query->lineEdit()->clear();
  typeText(query->lineEdit(), text);
  QTest::keyClick(query->lineEdit(), Qt::Key_Return);
}

void clickRow(QListView& list, int row) {
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {},
                    list.visualRect(rowOf(list, row)).center());
}

TEST(ScriptsWindow, AQueryInAnyScriptIsFoundAndItsLineShownAsItIsWithTheWordMarked) {
  StartedProgram started;
  const quillonet::testing::TempDir& work = started.work();
  work.write(
      "Docs/ru.txt",
      "\xD0\x9F\xD0\xB5\xD1\x80\xD0\xB2\xD0\xB0\xD1\x8F "
      "\xD1\x81\xD1\x82\xD1\x80\xD0\xBE\xD0\xBA\xD0\xB0\n"
      "\xD0\xAF\xD0\xB4\xD1\x80\xD0\xBE Linux\t\xD0\xB2\xD0\xB5\xD1\x80\xD1\x81\xD0\xB8\xD0\xB8"
      " 6.1 \xE2\x80\x94 \xC2\xAB\xD1\x8F\xD0\xB4\xD1\x80\xD0\xBE\xC2\xBB.\r\n");
  work.write("Docs/zh.txt",
             "Linux\xE5\x86\x85\xE6\xA0\xB8\xE7\x9A\x84\xE6\xBA\x90\xE4\xBB\xA3"
             "\xE7\xA0\x81\xE3\x80\x82\n");
  work.write("Docs/el.txt",
             "\xCE\x9F \xCF\x80\xCF\x85\xCF\x81\xCE\xAE\xCE\xBD\xCE\xB1\xCF\x82 "
             "\xCF\x84\xCE\xBF\xCF\x85 Linux.\n");
  work.write("Docs/ar.txt",
             "\xD9\x86\xD9\x88\xD8\xA7\xD8\xA9 \xD9\x84\xD9\x8A\xD9\x86\xD9\x83"
             "\xD8\xB3 (Linux) 6.1\n");
  work.write(
      "Docs/he.txt",
      "\xD7\xA2\xD7\x91\xD7\xA8\xD7\x99\xD7\xAA\x3A\x20\xD7\x9C\xD7\x99\xD7\x91\xD7\xAA\x20\xD7\x9C"
      "\xD7\x99\xD7\xA0\xD7\x95\xD7\xA7\xD7\xA1\x20\xD7\x94\xD7\x99\xD7\x90\x20\xD7\xAA\xD7\x95\xD7"
      "\x9B\xD7\xA0\xD7\x94\x20\xD7\x97\xD7\x95\xD7\xA4\xD7\xA9\xD7\x99\xD7\xAA\x2E\n");
  // A paragraph separator, and a character of the memo's own, inside a line.
  work.write("Docs/marks.txt", "first\xE2\x80\xA9second zebra\xEF\xB7\x90 end\n");
  const std::string documents = work.file("Docs");
  answerCreateIndexWith(documents);
  started.main().createIndex();

  auto* query = child<QComboBox>(started.main(), "CbB_zoek_string");
  auto* list = child<QListView>(started.main(), "ListBox1");
  auto* memo = child<QTextEdit>(started.main(), "Memo1");
  const struct {
    const char* name;
    const char* typed;
    const char* document;
    // The memo's line of the occurrence, and its marked characters.
    const char* line;
    const char* marked;
    Qt::LayoutDirection direction;
  } rows[] = {
      {"russian", "\xD1\x8F\xD0\xB4\xD1\x80\xD0\xBE", "/ru.txt",
       "\xD0\xAF\xD0\xB4\xD1\x80\xD0\xBE Linux\t\xD0\xB2\xD0\xB5\xD1\x80\xD1\x81\xD0\xB8\xD0\xB8"
       " 6.1 \xE2\x80\x94 \xC2\xAB\xD1\x8F\xD0\xB4\xD1\x80\xD0\xBE\xC2\xBB.",
       "\xD0\xAF\xD0\xB4\xD1\x80\xD0\xBE", Qt::LeftToRight},
      {"chinese", "\xE5\x86\x85\xE6\xA0\xB8", "/zh.txt",
       "Linux\xE5\x86\x85\xE6\xA0\xB8\xE7\x9A\x84\xE6\xBA\x90\xE4\xBB\xA3\xE7\xA0\x81\xE3\x80\x82",
       "\xE5\x86\x85\xE6\xA0\xB8", Qt::LeftToRight},
      {"greek", "\xCE\xA0\xCE\xA5\xCE\xA1\xCE\x97\xCE\x9D\xCE\x91\xCE\xA3", "/el.txt",
       "\xCE\x9F \xCF\x80\xCF\x85\xCF\x81\xCE\xAE\xCE\xBD\xCE\xB1\xCF\x82 \xCF\x84\xCE\xBF\xCF\x85 "
       "Linux.",
       "\xCF\x80\xCF\x85\xCF\x81\xCE\xAE\xCE\xBD\xCE\xB1\xCF\x82", Qt::LeftToRight},
      {"arabic", "\xD9\x84\xD9\x8A\xD9\x86\xD9\x83\xD8\xB3", "/ar.txt",
       "\xD9\x86\xD9\x88\xD8\xA7\xD8\xA9 \xD9\x84\xD9\x8A\xD9\x86\xD9\x83\xD8\xB3 (Linux) 6.1",
       "\xD9\x84\xD9\x8A\xD9\x86\xD9\x83\xD8\xB3", Qt::RightToLeft},
      {"hebrew", "\xD7\x9C\xD7\x99\xD7\xA0\xD7\x95\xD7\xA7\xD7\xA1", "/he.txt",
       "\xD7\xA2\xD7\x91\xD7\xA8\xD7\x99\xD7\xAA\x3A\x20\xD7\x9C\xD7\x99\xD7\x91\xD7\xAA\x20\xD7"
       "\x9C\xD7\x99\xD7\xA0\xD7\x95\xD7\xA7\xD7\xA1\x20\xD7\x94\xD7\x99\xD7\x90\x20\xD7\xAA\xD7"
       "\x95\xD7\x9B\xD7\xA0\xD7\x94\x20\xD7\x97\xD7\x95\xD7\xA4\xD7\xA9\xD7\x99\xD7\xAA\x2E",
       "\xD7\x9C\xD7\x99\xD7\xA0\xD7\x95\xD7\xA7\xD7\xA1", Qt::RightToLeft},
      // Still one line, broken where the paragraph separator stands.
      {"separators", "zebra", "/marks.txt", "first\xE2\x80\xA8second zebra\xEF\xBF\xBD end",
       "zebra", Qt::LeftToRight},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    typeQuery(started.main(), QString::fromUtf8(row.typed));
    ASSERT_EQ(rowCount(*list), 1);
    EXPECT_EQ(rowText(*list, 0).toStdString(), documents + row.document);
    EXPECT_GE(query->findText(QString::fromUtf8(row.typed)), 0) << "the history";

    clickRow(*list, 0);
    ASSERT_TRUE(waitForQuickView(started.main()));
    const QTextBlock block = memoBlock(*memo, QString::fromUtf8(row.line));
    ASSERT_TRUE(block.isValid()) << memo->toPlainText().toStdString();
    const QList<QTextEdit::ExtraSelection> marks = memo->extraSelections();
    ASSERT_EQ(marks.size(), 1);
    EXPECT_EQ(marks[0].cursor.block().blockNumber(), block.blockNumber());
    EXPECT_EQ(marks[0].cursor.selectedText().toStdString(), row.marked);
    // Right-to-left text is laid out from the right edge; the rest from the left.
    const QTextLine shown = block.layout()->lineAt(0);
    const QRectF text = shown.naturalTextRect();
    const bool fromTheRight = text.left() - shown.x() > shown.x() + shown.width() - text.right();
    EXPECT_EQ(fromTheRight, row.direction == Qt::RightToLeft);
    EXPECT_EQ(block.layout()->textOption().textDirection(), row.direction);
  }
}

// Records the files the desktop is asked to open.
class UrlOpener : public QObject {
  Q_OBJECT

 public:
  QList<QUrl> opened;

 public slots:
  void open(const QUrl& url) { opened << url; }
};

TEST(ScriptsWindow, APathThatIsNotUtf8IsListedWithReplacementCharactersAndOpenedByteForByte) {
  StartedProgram started;
  // "café" of an 8-bit system: the é is the byte E9, no UTF-8.
  const std::string path = started.work().write("Docs/caf\xE9 zebra.txt", "zebra\n");
  answerCreateIndexWith(started.work().file("Docs"));
  started.main().createIndex();

  typeQuery(started.main(), QStringLiteral("zebra"));
  auto* list = child<QListView>(started.main(), "ListBox1");
  ASSERT_EQ(rowCount(*list), 1);
  EXPECT_EQ(rowText(*list, 0), QString::fromStdString(started.work().file("Docs")) +
                                   QString::fromUtf8("/caf\uFFFD zebra.txt"));
  clickRow(*list, 0);
  ASSERT_TRUE(waitForQuickView(started.main()));

  UrlOpener opener;
  QDesktopServices::setUrlHandler("file", &opener, "open");
  QTest::mouseClick(child<QPushButton>(started.main(), "B_launch"), Qt::LeftButton);
  QDesktopServices::unsetUrlHandler("file");
  ASSERT_EQ(opener.opened.size(), 1);
  const QUrl& url = opener.opened[0];
  EXPECT_EQ(url.scheme(), "file");
  EXPECT_EQ(QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()).toStdString(),
            path);
}

}  // namespace
}  // namespace quillonet::ui::testing

#include "scripts_window_test.moc"
