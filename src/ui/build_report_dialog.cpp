/*
 * Shows the outcome of a build in a modal dialog whose widgets are made once and refilled by each
 * showReport call. The summary sits above the problem list, which takes the spare height. OK
 * accepts the dialog, which ends the exec() that showReport waits in.
 */
#include "ui/build_report_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/build_report_text.h"
#include "support/build_report.h"
#include "ui/text_convert.h"

namespace quillonet::ui {

BuildReportDialog::BuildReportDialog(QWidget* parent) : QDialog(parent) {
  setObjectName("BuildReport_form");
  setWindowTitle("Index build report");
  setModal(true);
  resize(640, 360);

  auto* layout = new QVBoxLayout(this);
  m_summary = new QLabel(this);
  m_summary->setObjectName("L_summary");
  // Without this, QLabel guesses the format, and text with tags in it could be drawn as rich text.
  m_summary->setTextFormat(Qt::PlainText);
  m_summary->setWordWrap(true);
  m_summary->setTextInteractionFlags(Qt::TextSelectableByMouse);
  layout->addWidget(m_summary);

  // Read-only, but every line can be selected and copied.
  m_problems = new QPlainTextEdit(this);
  m_problems->setObjectName("M_problems");
  m_problems->setReadOnly(true);
  // An entry stays on one line; a long path scrolls sideways.
  m_problems->setLineWrapMode(QPlainTextEdit::NoWrap);
  m_problems->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  layout->addWidget(m_problems, 1);

  auto* buttons = new QDialogButtonBox(this);
  m_ok = buttons->addButton("OK", QDialogButtonBox::AcceptRole);
  m_ok->setObjectName("B_OK");
  m_ok->setDefault(true);
  layout->addWidget(buttons);
  connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
}

void BuildReportDialog::showReport(const BuildReport& report) {
  QStringList summary;
  for (const std::string& line : buildReportSummary(report)) summary << fromLocalPath(line);
  m_summary->setText(summary.join('\n'));
  std::string list = buildReportList(report);
  if (!list.empty()) list.pop_back();  // no empty line after the last one
  m_problems->setPlainText(fromLocalPath(list));
  // A report without problems shows its summary alone.
  m_problems->setVisible(!report.problems().empty());
  // The dialog is reused, so the focus may still be where the user left it last time.
  m_ok->setFocus(Qt::OtherFocusReason);
  exec();
}

}  // namespace quillonet::ui
