// ResultListBox: the result list ListBox1. A click on a row and a move of the selection
// with the keys are both a "click" of the list; a change made by the program is not.
// The list holds each row's path as its bytes and makes the text of a row only when it
// is shown, so that a search that lists 50,000 documents costs one insertion of rows and
// the texts of the rows on screen.
#pragma once

#include <QListView>
#include <QTimer>
#include <string>
#include <string_view>

namespace quillonet::ui {

class ResultRows;

class ResultListBox : public QListView {
  Q_OBJECT

 public:
  explicit ResultListBox(QWidget* parent = nullptr);

  // A row for `path` (bytes of the system's encoding), shown by the next flush at the
  // latest when the event loop runs again.
  void appendPath(std::string_view path);
  // The rows appended so far are in the list.
  void flush();
  // Every row goes, shown or not.
  void clearPaths();
  // The bytes of row `row`, or nothing when there is no such row.
  std::string pathAt(int row) const;
  // The rows, those not yet shown included.
  int pathCount() const;
  // The selected row, or -1.
  int selectedRow() const;
  // Makes `row` the selected and current row; a row the list lacks clears the selection.
  void selectRow(int row);

 signals:
  // The user moved the selection with a key.
  void keyboardSelection();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  // A row's whole path as its tooltip, the shown text being shortened in the middle.
  bool viewportEvent(QEvent* event) override;

 private:
  ResultRows* m_rows;
  QTimer m_flushLater;
};

}  // namespace quillonet::ui
