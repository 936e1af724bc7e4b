// WindowScript: one case as a user plays it on the running program: a list of steps, each
// waiting for something the windows show (a status text, a caption, a filled list, a
// dialog) and then doing one thing to them (a key, a click). Watched every 10 ms from a
// timer, so it goes on inside the program's own event loops, nested or not; each action
// runs from a timer of its own, so one that blocks (the program working in the handler)
// leaves the watching running. The end prints one line of `key=value` figures and ends
// the process.
#pragma once

#include <QObject>
#include <QTimer>
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "repaint_probe.h"

namespace quillonet::bench {

class WindowScript : public QObject {
 public:
  using Check = std::function<bool()>;
  using Action = std::function<void()>;

  // `spawn` is the time the process was started (monotonicNs()).
  WindowScript(RepaintProbe& probe, std::string caseName, std::int64_t spawn);

  // Adds a step: once `ready` holds, `act` runs (once).
  void then(std::string what, Check ready, Action act);
  // Which modal windows the case expects; any other one (a message) ends the case as
  // failed, with the texts it shows.
  void allowModal(std::function<bool(QWidget*)> expected) { m_allowedModal = std::move(expected); }
  // Starts the steps.
  void start();

  // A figure of the report line.
  void report(const std::string& key, const std::string& value);
  void reportMs(const std::string& key, double ms);
  // Ends the process: the report line with status=ok, or with status=failed and `why`.
  [[noreturn]] void finish();
  [[noreturn]] void fail(const std::string& why);

  RepaintProbe& probe() { return m_probe; }
  std::int64_t spawn() const { return m_spawn; }
  // The step waited for now, for the message of a time-out.
  const char* currentStep() const { return m_current.load(); }

  // A check that holds once `check` has held for `ms` milliseconds without a break.
  static Check held(Check check, int ms);

 private:
  struct Step {
    std::string what;
    Check ready;
    Action act;
  };
  void poll();
  void checkModal();

  RepaintProbe& m_probe;
  std::string m_case;
  std::int64_t m_spawn;
  std::vector<Step> m_steps;
  std::size_t m_next = 0;
  // The action of the step before has begun: the next step is watched only from then on.
  bool m_acted = true;
  QTimer m_poll;
  std::string m_figures;
  std::function<bool(QWidget*)> m_allowedModal;
  std::atomic<const char*> m_current{"start-up"};
};

}  // namespace quillonet::bench
