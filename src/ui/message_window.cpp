#include "ui/message_window.h"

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
#include "ui/window_work.h"

namespace quillonet::ui {
namespace {

constexpr int kResultOk = 1;
constexpr int kResultSecond = 2;
constexpr int kResultCancel = 3;
constexpr int kButtonTop = 96;
constexpr int kButtonHeight = 25;
// A window without the close box: its caption and nothing else.
constexpr Qt::WindowFlags kWindowFlags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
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

MessageWindow::MessageWindow(BusyCursor& cursor, QWidget* parent)
    : QDialog(parent, kWindowFlags), m_cursor(cursor) {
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
  m_okButton->setDefault(true);
  m_secondButton = new QPushButton("Cancel", this);
  m_secondButton->setObjectName("Cbutton");
  // Enter confirms with OK unless the user moved the focus to another button.
  m_secondButton->setAutoDefault(true);
  m_cancelButton = new QPushButton("Cancel", this);
  m_cancelButton->setObjectName("CancelButton");
  m_cancelButton->setAutoDefault(true);
  m_cancelButton->hide();
  placeButtons(0);
  m_focusTarget = m_okButton;

  connect(m_okButton, &QPushButton::clicked, this, &MessageWindow::answerOk);
  connect(m_secondButton, &QPushButton::clicked, this, &MessageWindow::answerSecond);
  connect(m_cancelButton, &QPushButton::clicked, this, &MessageWindow::answerCancel);
}

DialogResult MessageWindow::show(const Message& message) {
  // Work on another thread (a build's message) waits for the answer given here.
  if (!onThreadOf(*this)) {
    DialogResult result = DialogResult::Ok;
    runOnThreadOf(this, [&] { result = show(message); });
    return result;
  }
  if (isVisible()) return message.cancelCaption.empty() ? DialogResult::Ok : DialogResult::Cancel;
  setWindowTitle(fromLocalPath(message.caption));
  m_question1->setText(breakableText(fromLocalPath(message.line1), m_question1->fontMetrics(),
                                     m_question1->width()));
  m_question2->setText(breakableText(fromLocalPath(message.line2), m_question2->fontMetrics(),
                                     m_question2->width()));
  m_cancellable = !message.cancelCaption.empty();
  // The close box comes and goes with the third button; the flags of a hidden window
  // take effect when it is shown.
  const Qt::WindowFlags flags =
      m_cancellable ? kWindowFlags | Qt::WindowCloseButtonHint : kWindowFlags;
  if (windowFlags() != flags) setWindowFlags(flags);
  m_okButton->setText(fromLocalPath(message.okCaption));
  m_secondButton->setText(fromLocalPath(message.secondCaption));
  m_secondButton->setVisible(message.secondVisible);
  m_cancelButton->setText(fromLocalPath(message.cancelCaption));
  m_cancelButton->setVisible(m_cancellable);
  fitLines();
  // Without the focus on OK it rests on the frame, from where Enter still reaches the
  // default button (OK); the second button is never focused by a use.
  m_focusTarget = message.focusOk ? static_cast<QWidget*>(m_okButton) : m_panel;

  centreOnScreen(*this);
  const BusyCursor::Suspend normalCursor(m_cursor);
  switch (exec()) {
    case kResultOk:
      return DialogResult::Ok;
    case kResultSecond:
      return DialogResult::Second;
    case kResultCancel:
      return DialogResult::Cancel;
    default:
      // Closed by no button (the application ending): a question is called off, so that
      // nothing is saved or discarded unasked; a notice counts as read.
      return m_cancellable ? DialogResult::Cancel : DialogResult::Ok;
  }
}

void MessageWindow::fitLines() {
  const int extra1 = std::min(overflow(*m_question1), kMostExtraHeight);
  const int extra2 = std::min(overflow(*m_question2), kMostExtraHeight - extra1);
  const int extra = extra1 + extra2;
  m_question1->setGeometry(76, 22, 517, kLineRoom + extra1);
  m_question2->setGeometry(76, 54 + extra1, 517, kLineRoom + extra2);
  m_comments->move(8, 104 + extra);
  placeButtons(extra);
  m_panel->setGeometry(4, 6, 605, 127 + extra);
  setFixedSize(614, 142 + extra);
}

void MessageWindow::placeButtons(int extra) {
  const int top = kButtonTop + extra;
  if (m_cancellable) {
    // Three in the middle of the window, the second wide enough for "Don't save".
    m_okButton->setGeometry(160, top, 82, kButtonHeight);
    m_secondButton->setGeometry(262, top, 90, kButtonHeight);
    m_cancelButton->setGeometry(372, top, 82, kButtonHeight);
  } else {
    m_okButton->setGeometry(213, top, 82, kButtonHeight);
    m_secondButton->setGeometry(336, top, 77, kButtonHeight);
  }
}

void MessageWindow::reject() {
  // Escape calls a question off when it can be; otherwise it counts as the second button
  // while that is shown, and does nothing without it.
  if (m_cancellable) {
    done(kResultCancel);
  } else if (m_secondButton->isVisible()) {
    done(kResultSecond);
  }
}

void MessageWindow::closeEvent(QCloseEvent* event) {
  // The close box of a question that can be called off calls it off; otherwise only the
  // buttons close the window.
  event->ignore();
  if (m_cancellable && isVisible()) done(kResultCancel);
}

void MessageWindow::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  m_focusTarget->setFocus(Qt::OtherFocusReason);
}

void MessageWindow::answerOk() { done(kResultOk); }

void MessageWindow::answerSecond() { done(kResultSecond); }

void MessageWindow::answerCancel() { done(kResultCancel); }

}  // namespace quillonet::ui
