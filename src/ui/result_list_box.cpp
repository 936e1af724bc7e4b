#include "ui/result_list_box.h"

#include <QKeyEvent>

namespace quillonet::ui {

ResultListBox::ResultListBox(QWidget* parent) : QListWidget(parent) {
  setSelectionMode(QAbstractItemView::SingleSelection);
}

void ResultListBox::keyPressEvent(QKeyEvent* event) {
  const int before = currentRow();
  QListWidget::keyPressEvent(event);
  if (currentRow() != before && currentItem() != nullptr && currentItem()->isSelected())
    emit keyboardSelection();
}

}  // namespace quillonet::ui
