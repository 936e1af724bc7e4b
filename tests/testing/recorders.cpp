/*
 * Implements the recorder methods that do more than store or return one value, and the constructor
 * that joins recorders, views, store and program into one test setup.
 */
#include "testing/recorders.h"

#include <algorithm>

namespace quillonet::testing {

DialogResult RecordingDialog::show(const Message& message) {
  shown.push_back(message);
  // The message is already kept at this point, so a test that scripts no answers still sees what
  // was shown.
  if (answers.empty()) return DialogResult::Ok;
  const DialogResult answer = answers.front();
  answers.pop_front();
  return answer;
}

std::vector<std::string> RecordingDialog::firstLines() const {
  std::vector<std::string> lines;
  for (const Message& m : shown) lines.push_back(m.line1);
  return lines;
}

void RecordingMainWindow::setStatusText(std::string_view text) {
  status = text;
  statusHistory.emplace_back(text);
  if (onStatus) onStatus();
}

bool RecordingMainWindow::queryHistoryContains(std::string_view text) const {
  return std::find(history.begin(), history.end(), text) != history.end();
}

void RecordingMainWindow::clearResults() {
  results.clear();
  // -1 stands for no selection, as at the start.
  selected = -1;
}

void RecordingMainWindow::setBusyCursor(bool on) {
  busy = on;
  if (on) ++busyCount;
}

TestProgram::TestProgram(StoreCapacities capacities, Compatibility compatibility)
    : store(capacities),
      views{dialog, mainWindow, buildDialog, dailyRebuildDialog},
      progress(views),
      program(store) {
  program.compatibility = compatibility;
}

}  // namespace quillonet::testing
