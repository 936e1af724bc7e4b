#include "ui/mvtprocd.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <algorithm>

#include "ui/busy_cursor.h"
#include "ui/centre_on_screen.h"
#include "ui/program_icon.h"
#include "ui/text_convert.h"

namespace quillonet::ui {
namespace {

constexpr int kResultOk = 1;
constexpr int kResultSecond = 2;
// Each message line has room for two lines of text; a longer text makes the window taller.
constexpr int kLineRoom = 32;
constexpr int kMostExtraHeight = 480;

QLabel* messageLine(QWidget* parent, const char* name, const QRect& place, const QFont& font) {
  auto* label = new QLabel(parent);
  label->setObjectName(name);
  label->setGeometry(place);
  label->setFont(font);
  label->setWordWrap(true);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // Texts are shown as given, never as markup.
  label->setTextFormat(Qt::PlainText);
  return label;
}

// A line wraps at its blanks, and a long path has none. Where a text is wider than its
// line, it may also break after each '/' and anywhere inside a run of characters that is
// wider than the line by itself, so that the whole of a long path is shown. A text that
// fits is shown as given.
QString breakableText(const QString& text, const QFontMetrics& metrics, int width) {
  if (metrics.horizontalAdvance(text) <= width) return text;
  const QChar breakHere(0x200B);  // zero-width space
  QString result;
  QString run;
  const auto endRun = [&] {
    if (metrics.horizontalAdvance(run) > width) {
      for (const QChar c : run) {
        result += c;
        result += breakHere;
      }
    } else {
      result += run;
    }
    run.clear();
  };
  for (const QChar c : text) {
    run += c;
    if (c == u'/' || c.isSpace()) {
      endRun();
      if (c == u'/') result += breakHere;
    }
  }
  endRun();
  return result;
}

// How far a line's text reaches below the two lines of room it has.
int overflow(const QLabel& label) {
  const int needed =
      label.fontMetrics()
          .boundingRect(QRect(0, 0, label.width(), 1 << 20), Qt::TextWordWrap, label.text())
          .height();
  return std::max(0, needed - kLineRoom);
}

}  // namespace

Tmvtprocd_form::Tmvtprocd_form(BusyCursor& cursor, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_cursor(cursor) {
  setObjectName("mvtprocd_form");
  setWindowTitle("   Check");
  setWindowIcon(programIcon());
  setModal(true);
  setFixedSize(614, 142);
  QFont font = this->font();
  font.setPointSize(10);
  setFont(font);
  QPalette black = palette();
  black.setColor(QPalette::WindowText, Qt::black);
  setPalette(black);

  m_panel = new QFrame(this);
  m_panel->setObjectName("Panel1");
  m_panel->setGeometry(4, 6, 605, 127);
  m_panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
  m_panel->setLineWidth(2);

  m_programIcon = new QLabel(m_panel);
  m_programIcon->setObjectName("ProgramIcon");
  m_programIcon->setGeometry(20, 22, 37, 37);
  m_programIcon->setPixmap(programIconPixmap());
  m_programIcon->setScaledContents(true);

  m_question1 = messageLine(m_panel, "L_vraag1", QRect(76, 22, 517, 32), font);
  m_question2 = messageLine(m_panel, "L_vraag2", QRect(76, 54, 517, 32), font);
  QFont commentsFont = this->font();
  commentsFont.setPointSize(8);
  commentsFont.setBold(true);
  m_comments = messageLine(m_panel, "Comments", QRect(8, 104, 5, 13), commentsFont);

  // The buttons lie on the window, over the lower part of the panel.
  m_okButton = new QPushButton("exit", this);
  m_okButton->setObjectName("OKButton");
  m_okButton->setGeometry(213, 96, 82, 25);
  m_okButton->setDefault(true);
  m_secondButton = new QPushButton("Cancel", this);
  m_secondButton->setObjectName("Cbutton");
  m_secondButton->setGeometry(336, 96, 77, 25);
  // Enter confirms with OK unless the user moved the focus to the second button.
  m_secondButton->setAutoDefault(true);
  m_focusTarget = m_okButton;

  connect(m_okButton, &QPushButton::clicked, this, &Tmvtprocd_form::OKButtonClick);
  connect(m_secondButton, &QPushButton::clicked, this, &Tmvtprocd_form::CbuttonClick);
}

DialogResult Tmvtprocd_form::show(const Message& message) {
  if (isVisible()) return DialogResult::Ok;
  setWindowTitle(fromLocalPath(message.caption));
  m_question1->setText(breakableText(fromLocalPath(message.line1), m_question1->fontMetrics(),
                                     m_question1->width()));
  m_question2->setText(breakableText(fromLocalPath(message.line2), m_question2->fontMetrics(),
                                     m_question2->width()));
  fitLines();
  m_okButton->setText(fromLocalPath(message.okCaption));
  m_secondButton->setText(fromLocalPath(message.secondCaption));
  m_secondButton->setVisible(message.secondVisible);
  // Without the focus on OK it rests on the frame, from where Enter still reaches the
  // default button (OK); the second button is never focused by a use.
  m_focusTarget = message.focusOk ? static_cast<QWidget*>(m_okButton) : m_panel;

  centreOnScreen(*this);
  const BusyCursor::Suspend normalCursor(m_cursor);
  return exec() == kResultSecond ? DialogResult::Second : DialogResult::Ok;
}

void Tmvtprocd_form::fitLines() {
  const int extra1 = std::min(overflow(*m_question1), kMostExtraHeight);
  const int extra2 = std::min(overflow(*m_question2), kMostExtraHeight - extra1);
  const int extra = extra1 + extra2;
  m_question1->setGeometry(76, 22, 517, kLineRoom + extra1);
  m_question2->setGeometry(76, 54 + extra1, 517, kLineRoom + extra2);
  m_comments->move(8, 104 + extra);
  m_okButton->move(213, 96 + extra);
  m_secondButton->move(336, 96 + extra);
  m_panel->setGeometry(4, 6, 605, 127 + extra);
  setFixedSize(614, 142 + extra);
}

void Tmvtprocd_form::reject() {
  // Escape counts as the second button while it is shown and does nothing otherwise.
  if (m_secondButton->isVisible()) done(kResultSecond);
}

void Tmvtprocd_form::closeEvent(QCloseEvent* event) {
  // Only the buttons close the window.
  event->ignore();
}

void Tmvtprocd_form::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  m_focusTarget->setFocus(Qt::OtherFocusReason);
}

void Tmvtprocd_form::OKButtonClick() { done(kResultOk); }

void Tmvtprocd_form::CbuttonClick() { done(kResultSecond); }

}  // namespace quillonet::ui
