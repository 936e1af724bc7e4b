#include "ui/result_list_box.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QToolTip>

#include "ui/text_convert.h"

namespace quillonet::ui {

ResultListBox::ResultListBox(QWidget* parent) : QListWidget(parent) {
  setSelectionMode(QAbstractItemView::SingleSelection);
  // Every row is one line of the same font: the list measures one row instead of each
  // of the 50,000 a search may list.
  setUniformItemSizes(true);
  // A long path keeps its start and its file name; the tooltip shows it whole.
  setTextElideMode(Qt::ElideMiddle);
  m_flushLater.setSingleShot(true);
  m_flushLater.setInterval(0);
  connect(&m_flushLater, &QTimer::timeout, this, &ResultListBox::flush);
}

void ResultListBox::appendPath(std::string_view path) {
  m_paths.emplace_back(path);
  m_pending << fromLocalPath(path);
  if (!m_flushLater.isActive()) m_flushLater.start();
}

void ResultListBox::flush() {
  m_flushLater.stop();
  if (m_pending.isEmpty()) return;
  addItems(m_pending);
  m_pending.clear();
}

void ResultListBox::clearPaths() {
  m_flushLater.stop();
  m_pending.clear();
  m_paths.clear();
  clear();
}

std::string ResultListBox::pathAt(int row) const {
  if (row < 0 || row >= pathCount()) return {};
  return m_paths[static_cast<std::size_t>(row)];
}

void ResultListBox::keyPressEvent(QKeyEvent* event) {
  const int before = currentRow();
  QListWidget::keyPressEvent(event);
  if (currentRow() != before && currentItem() != nullptr && currentItem()->isSelected())
    emit keyboardSelection();
}

bool ResultListBox::viewportEvent(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    const auto* help = static_cast<QHelpEvent*>(event);
    const QListWidgetItem* row = itemAt(help->pos());
    if (row != nullptr) {
      QToolTip::showText(help->globalPos(), row->text(), viewport());
    } else {
      QToolTip::hideText();
    }
    return true;
  }
  return QListWidget::viewportEvent(event);
}

}  // namespace quillonet::ui
