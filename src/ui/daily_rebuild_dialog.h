// DailyRebuildDialog: the daily automatic rebuild dialog: the time of day, the check box that
// arms the rebuild, the information text, and Timer1, which ticks every 10 seconds for
// the whole run, whether the dialog is shown or not.
#pragma once

#include <QDialog>
#include <memory>
#include <string_view>

#include "state/program.h"
#include "support/daily_rebuild_view.h"
#include "support/program_views.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace quillonet::ui {

class DailyRebuildServices;
class BuildDialog;
class MessageWindow;
class WindowWork;

class DailyRebuildDialog : public QDialog, public DailyRebuildView {
  Q_OBJECT

 public:
  // The program the handlers work on, the runner of the work on its store, the build
  // dialog whose "Build index" a rebuild runs, and the message dialog, which a rebuild
  // never meets twice. They are only kept here: the window may be made before them (see
  // startup.h).
  DailyRebuildDialog(Program& program, ProgramViews& views, WindowWork& work,
                     BuildDialog& buildDialog, MessageWindow& messageWindow, QWidget* parent);
  ~DailyRebuildDialog() override;

  // Loading an index sets the two controls; each raises the control's own change event.
  void setRebuildTime(std::string_view text) override;
  void setRebuildDaily(bool checked) override;

  void setTimerInterval(int milliseconds);
  void setTimerEnabled(bool enabled);
  // Shows the dialog modally with the focus on Button1; returns 1 when it closes.
  int showModal();

 public slots:
  void rebuildTimeChanged();
  void dailyRebuildToggled();
  void dailyRebuildTick();
  void windowActivated();

 protected:
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  QCheckBox* m_rebuildDaily;
  QLineEdit* m_rebuildTime;
  QLabel* m_information;
  QPushButton* m_close;
  QTimer* m_timer;
  Program& m_program;
  std::unique_ptr<DailyRebuildServices> m_services;
};

}  // namespace quillonet::ui
