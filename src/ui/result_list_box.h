// ResultListBox: the result list ListBox1. A click on an item and a move of the
// selection with the keys are both a "click" of the list; a change made by the program
// is not. Each row keeps its path's bytes as stored; rows are added in batches, so that
// a search that lists 50,000 documents costs one insertion, not 50,000.
#pragma once

#include <QListWidget>
#include <QStringList>
#include <QTimer>
#include <string>
#include <string_view>
#include <vector>

namespace quillonet::ui {

class ResultListBox : public QListWidget {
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
  int pathCount() const { return static_cast<int>(m_paths.size()); }

 signals:
  // The user moved the selection with a key.
  void keyboardSelection();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  // A row's whole path as its tooltip, the shown text being shortened in the middle.
  bool viewportEvent(QEvent* event) override;

 private:
  std::vector<std::string> m_paths;
  QStringList m_pending;
  QTimer m_flushLater;
};

}  // namespace quillonet::ui
