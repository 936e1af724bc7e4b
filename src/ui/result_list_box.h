// ResultListBox: the result list ListBox1. A click on an item and a move of the
// selection with the keys are both a "click" of the list; a change made by the program
// is not.
#pragma once

#include <QListWidget>

namespace quillonet::ui {

class ResultListBox : public QListWidget {
  Q_OBJECT

 public:
  explicit ResultListBox(QWidget* parent = nullptr);

 signals:
  // The user moved the selection with a key.
  void keyboardSelection();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace quillonet::ui
