// AboutDialog: the about box, with the program's name, its revision (made from the
// index file format's version) and what it is for.
#pragma once

#include <QDialog>
#include <cstdint>
#include <string>

class QFrame;
class QLabel;
class QPushButton;

namespace quillonet::ui {

class AboutDialog : public QDialog {
  Q_OBJECT

 public:
  explicit AboutDialog(QWidget* parent = nullptr);

  // The run-time texts: the copyright notice and the revision label.
  void setAboutTexts(std::int32_t formatVersion);

  // Shows the box modally, centred on the screen; the result is not used.
  int showModal();

 private slots:
  void closeAbout();

 private:
  void arrange();

  QFrame* m_panel;
  QLabel* m_revision;
  QLabel* m_purpose;
  QLabel* m_goal;
  QLabel* m_copyright;
  QPushButton* m_ok;
};

}  // namespace quillonet::ui
