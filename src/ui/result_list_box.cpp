#include "ui/result_list_box.h"

#include <QAbstractListModel>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <vector>

#include "ui/text_convert.h"

namespace quillonet::ui {

// The rows of the list: the paths found, of which the first `shown` are in the view.
class ResultRows : public QAbstractListModel {
 public:
  using QAbstractListModel::QAbstractListModel;

  int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : m_shown; }
  QVariant data(const QModelIndex& index, int role) const override {
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= m_shown) return {};
    return fromLocalPath(m_paths[static_cast<std::size_t>(index.row())]);
  }

  void append(std::string_view path) { m_paths.emplace_back(path); }
  void showAll() {
    const int count = static_cast<int>(m_paths.size());
    if (count == m_shown) return;
    beginInsertRows({}, m_shown, count - 1);
    m_shown = count;
    endInsertRows();
  }
  void clear() {
    beginResetModel();
    m_paths.clear();
    m_shown = 0;
    endResetModel();
  }
  int pathCount() const { return static_cast<int>(m_paths.size()); }
  const std::string& path(int row) const { return m_paths[static_cast<std::size_t>(row)]; }

 private:
  std::vector<std::string> m_paths;
  int m_shown = 0;
};

namespace {

// A row asks for no width of its own: the list makes every row as wide as its viewport,
// and a path longer than that is shortened to it, not cut at the edge.
class RowsOfTheListsWidth : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    return {1, QStyledItemDelegate::sizeHint(option, index).height()};
  }
};

}  // namespace

ResultListBox::ResultListBox(QWidget* parent) : QListView(parent), m_rows(new ResultRows(this)) {
  setModel(m_rows);
  setItemDelegate(new RowsOfTheListsWidth(this));
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The rows follow the list's width when the window or the splitter changes it.
  setResizeMode(QListView::Adjust);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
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
  m_rows->append(path);
  if (!m_flushLater.isActive()) m_flushLater.start();
}

void ResultListBox::flush() {
  m_flushLater.stop();
  m_rows->showAll();
}

void ResultListBox::clearPaths() {
  m_flushLater.stop();
  m_rows->clear();
}

std::string ResultListBox::pathAt(int row) const {
  if (row < 0 || row >= pathCount()) return {};
  return m_rows->path(row);
}

int ResultListBox::pathCount() const { return m_rows->pathCount(); }

int ResultListBox::selectedRow() const {
  const QModelIndexList selected = selectionModel()->selectedIndexes();
  return selected.isEmpty() ? -1 : selected.first().row();
}

void ResultListBox::selectRow(int row) {
  if (row < 0 || row >= m_rows->rowCount({})) {
    clearSelection();
    return;
  }
  selectionModel()->setCurrentIndex(m_rows->index(row), QItemSelectionModel::ClearAndSelect);
}

void ResultListBox::keyPressEvent(QKeyEvent* event) {
  const QModelIndex before = currentIndex();
  QListView::keyPressEvent(event);
  const QModelIndex now = currentIndex();
  if (now != before && now.isValid() && selectionModel()->isSelected(now)) emit keyboardSelection();
}

bool ResultListBox::viewportEvent(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    const auto* help = static_cast<QHelpEvent*>(event);
    const QModelIndex row = indexAt(help->pos());
    if (row.isValid()) {
      QToolTip::showText(help->globalPos(), row.data().toString(), viewport());
    } else {
      QToolTip::hideText();
    }
    return true;
  }
  return QListView::viewportEvent(event);
}

}  // namespace quillonet::ui
