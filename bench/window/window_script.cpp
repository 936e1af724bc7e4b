/*
 * Steps are played strictly in order: a timer polls the check of the current one and, once it
 * holds, queues its action and moves on to the next. Each poll first looks for a modal window the
 * case does not allow, which ends the run as failed. Figures collect in one string that finish or
 * fail prints before ending the process.
 */
#include "window_script.h"

#include <QApplication>
#include <QLabel>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace quillonet::bench {
namespace {

constexpr int kPollMs = 10;

std::string formatted(double ms) {
  char text[32];
  (void)std::snprintf(text, sizeof text, "%.1f", ms);
  return text;
}

}  // namespace

WindowScript::WindowScript(RepaintProbe& probe, std::string caseName, std::int64_t spawn)
    : m_probe(probe), m_case(std::move(caseName)), m_spawn(spawn) {
  m_poll.setInterval(kPollMs);
  connect(&m_poll, &QTimer::timeout, this, [this] { poll(); });
  // Until allowModal replaces this, a visible modal window of whatever kind fails the case.
  m_allowedModal = [](QWidget*) { return false; };
}

void WindowScript::then(std::string what, Check ready, Action act) {
  m_steps.push_back({std::move(what), std::move(ready), std::move(act)});
}

void WindowScript::start() {
  // m_current points into the step's own string and is read from another thread, so add all steps
  // before this call: a growing vector could move the strings.
  if (!m_steps.empty()) m_current = m_steps.front().what.c_str();
  m_poll.start();
}

void WindowScript::poll() {
  checkModal();
  // After the last step only the modal check goes on, until something ends the process.
  if (!m_acted || m_next >= m_steps.size()) return;
  Step& step = m_steps[m_next];
  if (!step.ready()) return;
  ++m_next;
  m_acted = false;
  if (m_next < m_steps.size()) m_current = m_steps[m_next].what.c_str();
  // From a timer of its own: an action the program answers with long work in the
  // handler returns late, and this poll keeps running meanwhile.
  QTimer::singleShot(0, this, [this, act = step.act] {
    // Set before act(), since an action that opens a dialog may return only when it closes, and
    // the steps that work in that dialog must be watched meanwhile.
    m_acted = true;
    act();
  });
}

void WindowScript::checkModal() {
  QWidget* modal = QApplication::activeModalWidget();
  if (modal == nullptr || !modal->isVisible() || m_allowedModal(modal)) return;
  std::string texts;
  for (const QLabel* label : modal->findChildren<QLabel*>()) {
    if (!label->isVisible() || label->text().trimmed().isEmpty()) continue;
    texts += " | " + label->text().simplified().toStdString();
  }
  fail("a window the case did not expect: " + modal->objectName().toStdString() + texts);
}

void WindowScript::report(const std::string& key, const std::string& value) {
  m_figures += " " + key + "=" + value;
}

void WindowScript::reportMs(const std::string& key, double ms) { report(key, formatted(ms)); }

void WindowScript::finish() {
  // Every case: the main window's first paint after the process's start.
  reportMs("painted_ms", static_cast<double>(m_probe.firstPaint() - m_spawn) / 1e6);
  (void)std::printf("case=%s status=ok platform=%s%s\n", m_case.c_str(),
                    QGuiApplication::platformName().toStdString().c_str(), m_figures.c_str());
  (void)std::fflush(stdout);
  // _Exit runs no destructors or exit handlers and need not flush streams, hence the flush before
  // it.
  std::_Exit(0);
}

void WindowScript::fail(const std::string& why) {
  (void)std::printf("case=%s status=failed%s\n", m_case.c_str(), m_figures.c_str());
  (void)std::fflush(stdout);
  (void)std::fprintf(stderr, "quillonet-repaint-probe: %s: %s (waiting for: %s)\n", m_case.c_str(),
                     why.c_str(), currentStep());
  std::_Exit(2);
}

WindowScript::Check WindowScript::held(Check check, int ms) {
  // Shared, so that copies of the returned check go on with the same start time; 0 means the check
  // does not hold at present.
  auto since = std::make_shared<std::int64_t>(0);
  return [check = std::move(check), ms, since] {
    if (!check()) {
      *since = 0;
      return false;
    }
    const std::int64_t now = monotonicNs();
    if (*since == 0) *since = now;
    // With ms = 200, a check first seen true at 1000 ms passes at the first poll from 1200 on; one
    // false poll between starts the wait again. The cast comes first because 3000 ms in
    // nanoseconds already exceeds a 32-bit int.
    return now - *since >= static_cast<std::int64_t>(ms) * 1'000'000;
  };
}

}  // namespace quillonet::bench
