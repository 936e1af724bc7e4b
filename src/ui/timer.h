// TTimer_form: the daily automatic rebuild dialog: the time of day, the check box that
// arms the rebuild, the information text, and Timer1, which ticks every 10 seconds for
// the whole run, whether the dialog is shown or not.
#pragma once

#include <QDialog>
#include <string_view>

#include "support/timer_dialog_view.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace quillonet::ui {

class TTimer_form : public QDialog, public TimerDialogView {
  Q_OBJECT

 public:
  explicit TTimer_form(QWidget* parent = nullptr);

  // Loading an index sets the two controls; each raises the control's own change event.
  void setActivateTime(std::string_view text) override;
  void setDoOnTimer(bool checked) override;

  void setTimerInterval(int milliseconds);
  void setTimerEnabled(bool enabled);
  // Shows the dialog modally with the focus on Button1; returns 1 when it closes.
  int showModal();

 public slots:
  void E_activate_timeChange();
  void Cb_do_on_timerClick();
  void Timer1Timer();
  void FormActivate();

 protected:
  void changeEvent(QEvent* event) override;

 private:
  QCheckBox* m_doOnTimer;
  QLineEdit* m_activateTime;
  QLabel* m_information;
  QPushButton* m_close;
  QTimer* m_timer;
};

}  // namespace quillonet::ui
