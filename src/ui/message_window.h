// MessageWindow: the program's one message window. Its caption, two lines and buttons
// are set by every use; OK gives 1, the second button 2, the third (a question that can
// be called off) 3. Only a question with the third button has a close box, which calls it
// off as Escape does; otherwise only the buttons close the window, and Escape counts only
// while the second button is shown.
#pragma once

#include <QDialog>

#include "support/message_dialog.h"

class QFrame;
class QLabel;
class QPushButton;

namespace quillonet::ui {

class BusyCursor;

class MessageWindow : public QDialog, public MessageDialog {
  Q_OBJECT

 public:
  explicit MessageWindow(BusyCursor& cursor, QWidget* parent = nullptr);

  // Fills the window, shows it modally, centred on the screen, and returns the button
  // pressed. While it is up it cannot be shown a second time: such a use shows nothing
  // and is answered at once, with OK, or a question that can be called off with Cancel.
  DialogResult show(const Message& message) override;

  void reject() override;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private slots:
  void answerOk();
  void answerSecond();
  void answerCancel();

 private:
  // Makes the window as tall as its lines' texts need (a long path wraps over several
  // lines), back to its own size for texts that fit.
  void fitLines();
  // The buttons in a row below the lines, `extra` pixels lower than in a window of one
  // line each.
  void placeButtons(int extra);

  BusyCursor& m_cursor;
  QFrame* m_panel;
  QLabel* m_programIcon;
  QLabel* m_question1;
  QLabel* m_question2;
  QLabel* m_comments;
  QPushButton* m_okButton;
  QPushButton* m_secondButton;
  QPushButton* m_cancelButton;
  // The use shows the third button (and the close box).
  bool m_cancellable = false;
  // Where the focus goes when the window comes up.
  QWidget* m_focusTarget;
};

}  // namespace quillonet::ui
