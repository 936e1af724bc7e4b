#include "ui/daily_rebuild_dialog.h"

#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>

#include "app/daily_rebuild.h"
#include "ui/daily_rebuild_services.h"
#include "ui/text_convert.h"
#include "ui/window_work.h"

namespace quillonet::ui {

DailyRebuildDialog::DailyRebuildDialog(Program& program, ProgramViews& views, WindowWork& work,
                                       BuildDialog& buildDialog, MessageWindow& messageWindow,
                                       QWidget* parent)
    : QDialog(parent),
      m_program(program),
      m_services(std::make_unique<DailyRebuildServices>(program, views, work, buildDialog, *this,
                                                        messageWindow)) {
  setObjectName("Timer_form");
  setWindowTitle("Automatic creation index dialog");
  setModal(true);
  setFixedSize(445, 263);

  m_rebuildDaily = new QCheckBox("Check to create a new index every day at", this);
  m_rebuildDaily->setObjectName("Cb_do_on_timer");
  m_rebuildDaily->setGeometry(24, 32, 290, 21);
  m_rebuildDaily->setChecked(false);

  m_rebuildTime = new QLineEdit("0:00", this);
  m_rebuildTime->setObjectName("E_activate_time");
  m_rebuildTime->setGeometry(318, 31, 45, 23);

  auto* label = new QLabel("o 'clock", this);
  label->setObjectName("Label1");
  label->setGeometry(370, 34, 60, 17);

  m_information = new QLabel(this);
  m_information->setObjectName("L_informatie");
  // Tall enough for the longest text (255 characters) in nine lines of this font.
  m_information->setGeometry(34, 76, 377, 126);
  m_information->setWordWrap(true);
  m_information->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  m_information->setTextFormat(Qt::PlainText);

  m_close = new QPushButton("Close", this);
  m_close->setObjectName("Button1");
  m_close->setGeometry(185, 210, 75, 25);
  m_close->setDefault(true);
  connect(m_close, &QPushButton::clicked, this, [this] { done(1); });

  m_timer = new QTimer(this);
  m_timer->setObjectName("Timer1");
  m_timer->setInterval(10'000);

  // Programmatic changes raise the same events as the user's: textChanged and toggled
  // fire for both, toggled only when the state really changes.
  connect(m_rebuildTime, &QLineEdit::textChanged, this, &DailyRebuildDialog::rebuildTimeChanged);
  connect(m_rebuildDaily, &QCheckBox::toggled, this, &DailyRebuildDialog::dailyRebuildToggled);
  connect(m_timer, &QTimer::timeout, this, &DailyRebuildDialog::dailyRebuildTick);
  m_timer->start();
}

DailyRebuildDialog::~DailyRebuildDialog() = default;

// A load on the runner's thread sets them: it waits, since their change handlers write
// the store it goes on with.
void DailyRebuildDialog::setRebuildTime(std::string_view text) {
  runOnThreadOf(this, [this, text] { m_rebuildTime->setText(fromCp1252(text)); });
}

void DailyRebuildDialog::setRebuildDaily(bool checked) {
  runOnThreadOf(this, [this, checked] { m_rebuildDaily->setChecked(checked); });
}

void DailyRebuildDialog::setTimerInterval(int milliseconds) { m_timer->setInterval(milliseconds); }

void DailyRebuildDialog::setTimerEnabled(bool enabled) {
  if (enabled) {
    m_timer->start();
  } else {
    m_timer->stop();
  }
}

int DailyRebuildDialog::showModal() {
  m_close->setFocus(Qt::OtherFocusReason);
  return exec();
}

void DailyRebuildDialog::rebuildTimeChanged() {
  quillonet::rebuildTimeChanged(m_program, toCp1252(m_rebuildTime->text()));
}

void DailyRebuildDialog::dailyRebuildToggled() {
  quillonet::dailyRebuildToggled(m_program, m_rebuildDaily->isChecked());
}

void DailyRebuildDialog::dailyRebuildTick() { quillonet::dailyRebuildTick(m_program, *m_services); }

void DailyRebuildDialog::windowActivated() {
  // The text names a directory and a file: paths, shown with the local codec.
  m_information->setText(fromLocalPath(timerInformationText(m_program).view()));
}

// Being shown is the first activation; the window system may report it late or, offscreen,
// not at all.
void DailyRebuildDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  windowActivated();
}

void DailyRebuildDialog::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) windowActivated();
}

}  // namespace quillonet::ui
