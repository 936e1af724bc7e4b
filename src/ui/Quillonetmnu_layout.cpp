// The controls of the main window and their places.
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>

#include "ui/Quillonetmnu.h"
#include "ui/elided_label.h"
#include "ui/result_list_box.h"
#include "ui/text_convert.h"
#include "ui/throttled_status.h"

namespace quillonet::ui {
namespace {

// The client area below the menu bar: 800 wide, the status bar along its bottom.
constexpr int kClientWidth = 800;
constexpr int kClientHeight = 471;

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

void TQuillonetmnu_form::createControls() {
  auto* client = new QWidget(this);
  client->setObjectName("ClientArea");
  setCentralWidget(client);

  m_shape = new QFrame(client);
  m_shape->setObjectName("Shape1");
  m_shape->setGeometry(0, 0, 781, 1);
  m_shape->setFrameStyle(QFrame::HLine | QFrame::Plain);

  // Left: the query area and the result list.
  m_leftPanel = panel(client, "Panel1", QRect(4, 16, 373, 417));
  // A long directory is shortened in the middle rather than cut at both ends.
  m_scanPath = new ElidedLabel(m_leftPanel);
  m_scanPath->setText(fromCp1252("Document-directory: . . . . ."));
  m_scanPath->setObjectName("L_scan_path");
  QFont bold = m_scanPath->font();
  bold.setBold(true);
  m_scanPath->setFont(bold);
  m_scanPath->setTextFormat(Qt::PlainText);
  m_scanPath->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
  m_scanPath->setGeometry(4, 20, 365, 20);

  m_queryPanel = panel(m_leftPanel, "Panel2", QRect(24, 44, 329, 93));
  label(m_queryPanel, "Label2", "Search for", QPoint(6, 24));
  m_search = button(m_queryPanel, "B_search", "Search", QRect(122, 56, 85, 27));
  m_query = new QComboBox(m_queryPanel);
  m_query->setObjectName("CbB_zoek_string");
  m_query->setEditable(true);
  // The history is the program's: the box adds nothing by itself on Enter.
  m_query->setInsertPolicy(QComboBox::NoInsert);
  m_query->setGeometry(86, 18, 233, 26);

  QLabel* found =
      label(m_leftPanel, "Label1", "Documents found matching the query", QPoint(0, 152));
  found->move((m_leftPanel->width() - found->width()) / 2, 152);
  m_results = new ResultListBox(m_leftPanel);
  m_results->setObjectName("ListBox1");
  m_results->setGeometry(8, 176, 357, 233);

  // Right: the quick view and its buttons.
  m_viewPanel = panel(client, "Panel3", QRect(384, 16, 405, 417));
  label(m_viewPanel, "Label3", "Quick view of the highlighted document left", QPoint(40, 8));
  m_memo = new QPlainTextEdit(m_viewPanel);
  m_memo->setObjectName("Memo1");
  m_memo->setGeometry(8, 28, 389, 297);
  m_memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  m_memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  // Text to be read: never smaller than 10 points.
  QFont readable = m_memo->font();
  if (readable.pointSize() < 10) readable.setPointSize(10);
  m_memo->setFont(readable);
  // Tab goes on to the next control, as in the rest of the window.
  m_memo->setTabChangesFocus(true);
  QPalette silver = m_memo->palette();
  silver.setColor(QPalette::Base, QColor(0xC0, 0xC0, 0xC0));
  m_memo->setPalette(silver);
  m_nextWord = button(m_viewPanel, "B_next_word", "Next word", QRect(8, 338, 112, 27));
  m_previousWord =
      button(m_viewPanel, "B_previous_word", "Previous word", QRect(126, 338, 120, 27));
  m_firstWord =
      button(m_viewPanel, "B_first_word", "First word in document", QRect(252, 338, 145, 27));
  m_launch = button(m_viewPanel, "B_launch", "Launch application", QRect(8, 374, 389, 27));

  // One simple bold text across the whole bar.
  m_statusBar = new QStatusBar(client);
  m_statusBar->setObjectName("StatusBar");
  m_statusBar->setSizeGripEnabled(false);
  m_statusBar->setFont(bold);
  m_statusBar->setGeometry(0, 446, 792, 25);
  // The work that writes the bar is the user's own command: no input runs meanwhile.
  m_status = new ThrottledStatus(*m_statusBar, [] { return QEventLoop::ExcludeUserInputEvents; });

  // The order of the Tab key: the query panel (Search, then the box), the list, then
  // the quick view and its buttons.
  setTabOrder(m_search, m_query);
  setTabOrder(m_query, m_results);
  setTabOrder(m_results, m_memo);
  setTabOrder(m_memo, m_nextWord);
  setTabOrder(m_nextWord, m_previousWord);
  setTabOrder(m_previousWord, m_firstWord);
  setTabOrder(m_firstWord, m_launch);

  client->setMinimumSize(kClientWidth, kClientHeight);
}

}  // namespace quillonet::ui
