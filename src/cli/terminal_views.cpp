/*
 * Puts the program's messages and build status on the terminal: dialogs become single lines on a
 * stream, status texts feed the progress line, and a recorded stop signal serves as the request to
 * stop.
 */
#include "cli/terminal_views.h"

#include "cli/progress_line.h"
#include "cli/stop_signals.h"
#include "cli/terminal_text.h"

namespace quillonet::cli {
namespace {

std::string_view trimmedBlanks(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  // Text that is empty or all blanks ends here; substr would throw on npos.
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(' ');
  // For "  ab " first is 2 and last is 3, which gives length 2.
  return text.substr(first, last - first + 1);
}

}  // namespace

std::string messageLine(const Message& message) {
  std::string line = textForTerminal(trimmedBlanks(message.caption));
  line += ": ";
  line += textForTerminal(trimmedBlanks(message.line1));
  const std::string_view line2 = trimmedBlanks(message.line2);
  if (!line2.empty()) {
    line += ' ';
    line += textForTerminal(line2);
  }
  return line;
}

TerminalDialog::TerminalDialog(std::FILE* stream, ProgressLine* progress)
    : m_stream(stream), m_progress(progress) {}

DialogResult TerminalDialog::show(const Message& message) {
  // The progress line is removed first, or the message would be written onto its end.
  if (m_progress != nullptr) m_progress->clear();
  const std::string line = messageLine(message) + "\n";
  writeAndFlush(m_stream, line);
  // Nobody is asked, so the answer is Ok at once.
  return DialogResult::Ok;
}

TerminalBuildDialog::TerminalBuildDialog(const IndexStore& store, ProgressLine& progress,
                                         bool subdirectories)
    : m_store(store), m_progress(progress), m_subdirectories(subdirectories) {}

bool TerminalBuildDialog::stopRequested() const { return stopSignal() != 0; }

void TerminalBuildDialog::setStatusText(std::string_view text) {
  // The text is two blanks and the document's path.
  constexpr std::string_view kLead = "  ";
  // Text without the two blanks is passed on whole.
  if (text.starts_with(kLead)) text.remove_prefix(kLead.size());
  m_progress.update(m_store.documentCount(), text);
}

}  // namespace quillonet::cli
