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
  work.write("Docs/ru.txt", "Первая строка\nЯдро Linux\tверсии 6.1 — «ядро».\r\n");
  work.write("Docs/zh.txt", "Linux内核的源代码。\n");
  work.write("Docs/el.txt", "Ο πυρήνας του Linux.\n");
  work.write("Docs/ar.txt", "نواة لينكس (Linux) 6.1\n");
  work.write("Docs/he.txt", "עברית: ליבת לינוקס היא תוכנה חופשית.\n");
  // A paragraph separator, and a character of the memo's own, inside a line.
  work.write("Docs/marks.txt", "first\u2029second zebra\uFDD0 end\n");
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
      {"russian", "ядро", "/ru.txt", "Ядро Linux\tверсии 6.1 — «ядро».", "Ядро", Qt::LeftToRight},
      {"chinese", "内核", "/zh.txt", "Linux内核的源代码。", "内核", Qt::LeftToRight},
      {"greek", "ΠΥΡΗΝΑΣ", "/el.txt", "Ο πυρήνας του Linux.", "πυρήνας", Qt::LeftToRight},
      {"arabic", "لينكس", "/ar.txt", "نواة لينكس (Linux) 6.1", "لينكس", Qt::RightToLeft},
      {"hebrew", "לינוקס", "/he.txt", "עברית: ליבת לינוקס היא תוכנה חופשית.", "לינוקס",
       Qt::RightToLeft},
      // Still one line, broken where the paragraph separator stands.
      {"separators", "zebra", "/marks.txt", "first\u2028second zebra\uFFFD end", "zebra",
       Qt::LeftToRight},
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
  // The quick view read the file by its bytes too.
  EXPECT_EQ(child<QTextEdit>(started.main(), "Memo1")->document()->firstBlock().text(), "zebra");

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
