// What the program's logic reads and writes of the main window, and the recent-file
// items of its Index menu.
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QScrollBar>
#include <QStatusBar>
#include <QTextBlock>
#include <QTextEdit>

#include "app/quick_view_reads.h"
#include "query/query.h"
#include "ui/busy_cursor.h"
#include "ui/main_window.h"
#include "ui/result_list_box.h"
#include "ui/text_convert.h"
#include "ui/throttled_status.h"
#include "ui/window_work.h"

namespace quillonet::ui {
namespace {

// The query's and the memo's text: UTF-8 in Unicode's words, 1252 in the code page words.
bool holdsUtf8(const Program& program) { return queryModelOf(program) == WordModel::kUnicode; }

QString fromProgramText(const Program& program, std::string_view text) {
  return holdsUtf8(program) ? QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()))
                            : fromCp1252(text);
}

std::string toProgramText(const Program& program, const QString& text) {
  return holdsUtf8(program) ? text.toStdString() : toCp1252(text);
}

}  // namespace

void MainWindow::setStatusText(std::string_view text) {
  // The texts of work on another thread are shown by the window's, in their order.
  if (!onThreadOf(*this)) {
    postTo(this, [this, copy = std::string(text)] { setStatusText(copy); });
    return;
  }
  // Long work (a search with many hits) writes the bar for every document it finds: it
  // is painted at most every 50 ms, the last text always shown.
  m_status->show(text);
}

QString MainWindow::statusText() const { return m_status->text(); }

void MainWindow::setCaption(std::string_view text) {
  if (!onThreadOf(*this)) {
    postTo(this, [this, copy = std::string(text)] { setCaption(copy); });
    return;
  }
  // Qt reads "[*]" in a title as its mark for unsaved changes; doubled, it is shown as it
  // is (a directory may be named so).
  QString caption = fromLocalPath(text);
  caption.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
  setWindowTitle(caption);
}

void MainWindow::setScanPathText(std::string_view text) {
  if (!onThreadOf(*this)) {
    postTo(this, [this, copy = std::string(text)] { setScanPathText(copy); });
    return;
  }
  m_scanPath->setText(fromLocalPath(text));
}

std::string MainWindow::queryText() const {
  return toProgramText(m_program, m_query->currentText());
}

void MainWindow::setQueryText(std::string_view text) {
  if (!onThreadOf(*this)) {
    postTo(this, [this, copy = std::string(text)] { setQueryText(copy); });
    return;
  }
  m_programSetsQuery = true;
  m_query->setEditText(fromProgramText(m_program, text));
  m_programSetsQuery = false;
}

bool MainWindow::queryHistoryContains(std::string_view text) const {
  return m_query->findText(fromProgramText(m_program, text),
                           Qt::MatchExactly | Qt::MatchCaseSensitive) >= 0;
}

void MainWindow::appendQueryHistory(std::string_view text) {
  // Adding to the list must leave the text being edited as it is.
  const QString editText = m_query->currentText();
  m_programSetsQuery = true;
  m_query->addItem(fromProgramText(m_program, text));
  if (m_query->currentText() != editText) m_query->setEditText(editText);
  m_programSetsQuery = false;
}

void MainWindow::focusQueryBox() {
  if (!onThreadOf(*this)) {
    postTo(this, [this] { focusQueryBox(); });
    return;
  }
  m_query->setFocus(Qt::OtherFocusReason);
}

void MainWindow::clearResults() {
  // The view of a document no longer listed is never shown.
  m_quickViewReads->cancel();
  m_stepWaiting = false;
  m_results->clearPaths();
}

void MainWindow::appendResult(std::string_view path) { m_results->appendPath(path); }

std::int32_t MainWindow::resultCount() const {
  return static_cast<std::int32_t>(m_results->pathCount());
}

std::string MainWindow::resultText(std::int32_t item) const { return m_results->pathAt(item); }

std::int32_t MainWindow::selectedResult() const {
  m_results->flush();
  return m_results->selectedRow();
}

void MainWindow::selectResult(std::int32_t item) {
  m_results->flush();
  m_results->selectRow(item);
}

void MainWindow::clearMemo() {
  m_memo->setExtraSelections({});
  m_memo->clear();
  m_memoLines = 0;
}

void MainWindow::addMemoLine(std::string_view line) {
  // Each line is one block, empty ones too (appending an empty text to an empty memo adds
  // no block, which would move every later line, and the mark, up by one).
  QTextCursor cursor(m_memo->document());
  cursor.movePosition(QTextCursor::End);
  if (m_memoLines > 0) cursor.insertBlock();
  cursor.insertText(holdsUtf8(m_program) ? fromUtf8Line(line) : fromCp1252(line));
  ++m_memoLines;
}

void MainWindow::scrollMemoToTop() {
  m_memo->moveCursor(QTextCursor::Start);
  m_memo->verticalScrollBar()->setValue(m_memo->verticalScrollBar()->minimum());
}

void MainWindow::markMemoOccurrence(const MemoMark& mark) {
  // Each memo line is one block; its bytes are one character each.
  const QTextBlock block = m_memo->document()->findBlockByNumber(mark.line);
  if (!block.isValid()) return;
  QTextCursor cursor(block);
  int column = mark.column;
  int length = mark.length;
  if (holdsUtf8(m_program)) {
    // The mark counts bytes of UTF-8; the block counts UTF-16 units.
    const QByteArray bytes = block.text().toUtf8();
    column = static_cast<int>(QString::fromUtf8(bytes.left(mark.column)).size());
    length = static_cast<int>(QString::fromUtf8(bytes.mid(mark.column, mark.length)).size());
  }
  cursor.setPosition(block.position() + column);
  cursor.setPosition(block.position() + column + length, QTextCursor::KeepAnchor);
  QTextEdit::ExtraSelection shown;
  shown.cursor = cursor;
  shown.format.setBackground(QColor(0xFF, 0xE0, 0x40));
  shown.format.setFontWeight(QFont::Bold);
  m_memo->setExtraSelections({shown});
  // The caret goes to the occurrence without selecting it, and the view follows.
  cursor.clearSelection();
  m_memo->setTextCursor(cursor);
  m_memo->ensureCursorVisible();
}

void MainWindow::setBusyCursor(bool busy) {
  if (onThreadOf(*this)) {
    m_cursorPosted = kNothingPosted;
    m_cursor.set(busy);
    return;
  }
  // A build sets the hourglass at every directory: only a change is posted.
  const int state = busy ? 1 : 0;
  if (m_cursorPosted.exchange(state) == state) return;
  postTo(this, [this, busy] { m_cursor.set(busy); });
}

void MainWindow::setRecentItem(int slot, std::string_view caption, bool visible) {
  if (slot < 1 || slot > static_cast<int>(m_recentItems.size())) return;
  QAction* recent = m_recentItems[static_cast<std::size_t>(slot - 1)];
  // The "&" of "&1 " makes the digit the item's accelerator; the path is bytes of the
  // system's encoding.
  recent->setText(fromLocalPath(caption));
  recent->setVisible(visible);
}

void MainWindow::setRecentSeparatorVisible(bool visible) { m_recentSeparator->setVisible(visible); }

}  // namespace quillonet::ui
