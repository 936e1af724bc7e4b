#include "ui/about_dialog.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <algorithm>

#include "support/decimal.h"
#include "support/program_texts.h"
#include "ui/centre_on_screen.h"
#include "ui/program_icon.h"
#include "ui/text_convert.h"

namespace quillonet::ui {
namespace {

// The style hint lets Qt pick another serif face where Times New Roman is not installed.
QFont serifFont(int points) {
  QFont font("Times New Roman", points);
  font.setStyleHint(QFont::Serif);
  return font;
}

// Word wrap makes the label's height depend on its width, which arrange() relies on when it
// measures the descriptions.
QLabel* textLabel(QWidget* parent, const char* name, const QRect& place, const char* text) {
  auto* label = new QLabel(fromCp1252(text), parent);
  label->setObjectName(name);
  label->setGeometry(place);
  label->setFont(serifFont(12));
  label->setWordWrap(true);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  return label;
}

}  // namespace

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent) {
  setObjectName("about_form");
  setWindowTitle("About");
  setWindowIcon(programIcon());
  setModal(true);
  QPalette grey = palette();
  grey.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
  setPalette(grey);
  setAutoFillBackground(true);

  m_panel = new QFrame(this);
  m_panel->setObjectName("Panel1");
  m_panel->setGeometry(28, 20, 485, 193);
  m_panel->setFrameStyle(QFrame::Panel | QFrame::Raised);

  auto* image = new QLabel(m_panel);
  image->setObjectName("Image1");
  image->setGeometry(36, 40, 45, 41);
  image->setPixmap(
      programIconPixmap().scaled(32, 32, Qt::KeepAspectRatio, Qt::SmoothTransformation));
  image->setAlignment(Qt::AlignLeft | Qt::AlignTop);

  textLabel(m_panel, "Label5", QRect(128, 10, 269, 23), "Quillonet ");
  m_revision = textLabel(m_panel, "L_revisie", QRect(128, 30, 269, 23), "Rev.         : 1.0");
  m_purpose = textLabel(m_panel, "Label1", QRect(128, 70, 313, 59),
                        "This program gives the opportunity to index all your files in "
                        "directories on your hard disk, and then have the ability to query "
                        "this index.");
  m_goal = textLabel(m_panel, "Label2", QRect(24, 134, 449, 51),
                     "Goal is to quickly have acces to all your files on you computer or file "
                     "netword-system.");

  // Created without text or size: setAboutTexts() supplies both, and arrange() replaces the top
  // given here.
  m_copyright = new QLabel(this);
  m_copyright->setObjectName("L_copyright");
  m_copyright->setFont(serifFont(10));
  m_copyright->move(45, 235);

  m_ok = new QPushButton("OK", this);
  m_ok->setObjectName("Button1");
  m_ok->setGeometry(232, 256, 75, 25);
  m_ok->setDefault(true);
  connect(m_ok, &QPushButton::clicked, this, &AboutDialog::closeAbout);
  setTabOrder(m_ok, m_panel);
  arrange();
}

void AboutDialog::arrange() {
  // The two descriptions take as many lines as the font on this system needs; what lies
  // below them moves down, and the box grows with them.
  constexpr int kMargin = 8;
  // The width comes first, because the height below is measured for it: 485 - 128 - 8 = 349.
  m_purpose->resize(m_panel->width() - m_purpose->x() - kMargin, m_purpose->height());
  m_purpose->resize(m_purpose->width(),
                    std::max(59, m_purpose->heightForWidth(m_purpose->width())));
  m_goal->move(m_goal->x(), std::max(134, m_purpose->geometry().bottom() + 6));
  m_goal->resize(m_goal->width(), std::max(51, m_goal->heightForWidth(m_goal->width())));
  m_panel->resize(m_panel->width(), std::max(193, m_goal->geometry().bottom() + kMargin));
  const int copyrightTop = m_panel->geometry().bottom() + 22;
  m_copyright->move(m_copyright->x(), copyrightTop);
  m_ok->move(m_ok->x(), copyrightTop + 21);
  setFixedSize(560, m_ok->geometry().bottom() + 15);
}

void AboutDialog::setAboutTexts(std::int32_t formatVersion) {
  const std::string revision = revisionText(formatVersion);
  // The notice is made at run time from the program's name and revision.
  m_copyright->setText(fromCp1252("Quillonet " + revision +
                                  "   \xA9 The Quillonet developers. All rights reserved."));
  // The label does not wrap and has no layout, so it must be resized to its new text or the notice
  // would be cut off.
  m_copyright->adjustSize();
  m_revision->setText(fromCp1252("Rev.         : " + revision));
}

int AboutDialog::showModal() {
  centreOnScreen(*this);
  return exec();
}

// Ends the exec() in showModal(), which then returns 1.
void AboutDialog::closeAbout() { done(1); }

}  // namespace quillonet::ui
