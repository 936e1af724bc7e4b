// The controls of the main window and their places.
#include <QBoxLayout>
#include <QComboBox>
#include <QCompleter>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTextEdit>

#include "ui/elided_label.h"
#include "ui/main_window.h"
#include "ui/result_list_box.h"
#include "ui/text_convert.h"
#include "ui/throttled_status.h"

namespace quillonet::ui {
namespace {

// The two panels as the window first opens them (800 wide), and the least the window
// can be high. Its width is no less than its controls' captions need.
constexpr int kLeftWidth = 373;
constexpr int kRightWidth = 405;
constexpr int kPanelHeight = 417;
constexpr int kClientMinimumHeight = 360;

QFrame* panel(QWidget* parent, const char* name, const QRect& place) {
  auto* p = new QFrame(parent);
  p->setObjectName(name);
  p->setGeometry(place);
  p->setFrameStyle(QFrame::Panel | QFrame::Raised);
  p->setLineWidth(1);
  return p;
}

// Every label of the window is bold and sized to its text unless it has a fixed size.
QLabel* label(QWidget* parent, const char* name, const char* caption, const QPoint& place) {
  auto* l = new QLabel(fromCp1252(caption), parent);
  l->setObjectName(name);
  QFont bold = l->font();
  bold.setBold(true);
  l->setFont(bold);
  l->setTextFormat(Qt::PlainText);
  l->move(place);
  l->adjustSize();
  return l;
}

QPushButton* button(QWidget* parent, const char* name, const char* caption, const QRect& place) {
  auto* b = new QPushButton(fromCp1252(caption), parent);
  b->setObjectName(name);
  b->setGeometry(place);
  // No button of the window is the default one: Enter is the window's own key.
  b->setAutoDefault(false);
  b->setDefault(false);
  return b;
}

}  // namespace

void MainWindow::createControls() {
  auto* client = new QWidget(this);
  client->setObjectName("ClientArea");
  setCentralWidget(client);
  auto* clientLayout = new QVBoxLayout(client);
  clientLayout->setContentsMargins(4, 0, 4, 0);
  clientLayout->setSpacing(4);

  m_shape = new QFrame(client);
  m_shape->setObjectName("Shape1");
  m_shape->setFrameStyle(QFrame::HLine | QFrame::Plain);
  m_shape->setFixedHeight(1);
  clientLayout->addWidget(m_shape);

  // Left the query area and the result list, right the quick view: the splitter between
  // them moves, and the list and the memo take whatever room the window gives.
  m_splitter = new QSplitter(Qt::Horizontal, client);
  m_splitter->setObjectName("Splitter1");
  m_splitter->setChildrenCollapsible(false);
  clientLayout->addWidget(m_splitter, 1);
  createSearchPanel();
  createQuickViewPanel();
  m_splitter->addWidget(m_leftPanel);
  m_splitter->addWidget(m_viewPanel);
  m_splitter->setSizes({kLeftWidth, kRightWidth});
  m_splitter->setStretchFactor(0, 1);
  m_splitter->setStretchFactor(1, 1);

  createStatusBar(client, *clientLayout);
  setTabOrderOfControls();

  // The width is the least the controls' captions need; the list and the memo keep a
  // few lines.
  client->setMinimumHeight(kClientMinimumHeight);
}

// The scan path, the query panel and the result list.
void MainWindow::createSearchPanel() {
  m_leftPanel = panel(m_splitter, "Panel1", QRect(0, 0, kLeftWidth, kPanelHeight));
  auto* left = new QVBoxLayout(m_leftPanel);
  left->setContentsMargins(8, 8, 8, 8);
  // A long directory is shortened in the middle rather than cut at both ends.
  m_scanPath = new ElidedLabel(m_leftPanel);
  m_scanPath->setText(fromCp1252("Document-directory: . . . . ."));
  m_scanPath->setObjectName("L_scan_path");
  QFont bold = m_scanPath->font();
  bold.setBold(true);
  m_scanPath->setFont(bold);
  m_scanPath->setTextFormat(Qt::PlainText);
  m_scanPath->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
  left->addWidget(m_scanPath);

  m_queryPanel = panel(m_leftPanel, "Panel2", QRect(0, 0, 329, 93));
  auto* query = new QGridLayout(m_queryPanel);
  query->addWidget(label(m_queryPanel, "Label2", "Search for", QPoint(6, 24)), 0, 0);
  m_query = new QComboBox(m_queryPanel);
  m_query->setObjectName("CbB_zoek_string");
  m_query->setEditable(true);
  // The history is the program's: the box adds nothing by itself on Enter.
  m_query->setInsertPolicy(QComboBox::NoInsert);
  // "ELEPHANT" is another query than "elephant": the completion must not swap one for
  // the other under the user's Enter.
  m_query->completer()->setCaseSensitivity(Qt::CaseSensitive);
  m_query->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  query->addWidget(m_query, 0, 1);
  m_search = button(m_queryPanel, "B_search", "Search", QRect(122, 56, 85, 27));
  query->addWidget(m_search, 1, 0, 1, 2, Qt::AlignHCenter);
  left->addWidget(m_queryPanel);

  QLabel* found =
      label(m_leftPanel, "Label1", "Documents found matching the query", QPoint(0, 152));
  left->addWidget(found, 0, Qt::AlignHCenter);
  m_results = new ResultListBox(m_leftPanel);
  m_results->setObjectName("ListBox1");
  left->addWidget(m_results, 1);
}

// The quick view of the selected document and its buttons.
void MainWindow::createQuickViewPanel() {
  m_viewPanel = panel(m_splitter, "Panel3", QRect(0, 0, kRightWidth, kPanelHeight));
  auto* right = new QVBoxLayout(m_viewPanel);
  right->setContentsMargins(8, 8, 8, 8);
  right->addWidget(
      label(m_viewPanel, "Label3", "Quick view of the highlighted document left", QPoint(40, 8)), 0,
      Qt::AlignHCenter);
  // A rich text edit lays a right-to-left line out from the right edge, as its script is
  // read; a plain text edit sets every line from the left. The memo takes plain text only.
  m_memo = new QTextEdit(m_viewPanel);
  m_memo->setObjectName("Memo1");
  m_memo->setAcceptRichText(false);
  m_memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  m_memo->setLineWrapMode(QTextEdit::WidgetWidth);
  // Text to be read: never smaller than 10 points.
  QFont readable = m_memo->font();
  if (readable.pointSize() < 10) readable.setPointSize(10);
  m_memo->setFont(readable);
  // Tab goes on to the next control, as in the rest of the window.
  m_memo->setTabChangesFocus(true);
  QPalette silver = m_memo->palette();
  silver.setColor(QPalette::Base, QColor(0xC0, 0xC0, 0xC0));
  m_memo->setPalette(silver);
  right->addWidget(m_memo, 1);
  auto* steps = new QHBoxLayout;
  m_nextWord = button(m_viewPanel, "B_next_word", "Next word", QRect(8, 338, 112, 27));
  m_previousWord =
      button(m_viewPanel, "B_previous_word", "Previous word", QRect(126, 338, 120, 27));
  m_firstWord =
      button(m_viewPanel, "B_first_word", "First word in document", QRect(252, 338, 145, 27));
  steps->addWidget(m_nextWord);
  steps->addWidget(m_previousWord);
  steps->addWidget(m_firstWord);
  right->addLayout(steps);
  m_launch = button(m_viewPanel, "B_launch", "Launch application", QRect(8, 374, 389, 27));
  right->addWidget(m_launch);
}

void MainWindow::createStatusBar(QWidget* client, QBoxLayout& clientLayout) {
  // One simple bold text across the whole bar, along the bottom of the window.
  m_statusBar = new QStatusBar(client);
  m_statusBar->setObjectName("StatusBar");
  m_statusBar->setSizeGripEnabled(false);
  m_statusBar->setFont(m_scanPath->font());
  m_statusBar->setFixedHeight(25);
  clientLayout.addWidget(m_statusBar);
  // The work that writes the bar is the user's own command: no input runs meanwhile.
  m_status = new ThrottledStatus(*m_statusBar);
}

void MainWindow::setTabOrderOfControls() {
  setTabOrder(m_search, m_query);
  setTabOrder(m_query, m_results);
  setTabOrder(m_results, m_memo);
  setTabOrder(m_memo, m_nextWord);
  setTabOrder(m_nextWord, m_previousWord);
  setTabOrder(m_previousWord, m_firstWord);
  setTabOrder(m_firstWord, m_launch);
}

}  // namespace quillonet::ui
