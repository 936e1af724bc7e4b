// BuildReportDialog: the one dialog at the end of a build that met problems: what
// happened, counted by kind, and the whole list of the entries that could not be
// indexed (full path and reason), scrollable and copyable.
#pragma once

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace quillonet {
class BuildReport;
}

namespace quillonet::ui {

class BuildReportDialog : public QDialog {
  Q_OBJECT

 public:
  explicit BuildReportDialog(QWidget* parent = nullptr);

  // Fills the dialog with the report and shows it modally; returns when it is closed.
  void showReport(const BuildReport& report);

 private:
  QLabel* m_summary;
  QPlainTextEdit* m_problems;
  QPushButton* m_ok;
};

}  // namespace quillonet::ui
