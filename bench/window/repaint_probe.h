// RepaintProbe: times the repaints of the program's main window from inside its process,
// whatever thread does the work. A 2 x 2 pixel widget of the probe's own in a corner of
// the window is marked for repainting every 10 ms; each time it is painted the time is
// noted. A gap between two such paints is a time in which the window could not repaint
// what was due: the longest gap while a case runs is its freeze. The probe only reacts to
// events the program's own event loops deliver; it never runs events itself.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <vector>

class QMainWindow;
class QStatusBar;
class QWidget;

namespace quillonet::bench {

// Nanoseconds of the monotonic clock (CLOCK_MONOTONIC, as Python's time.monotonic_ns).
std::int64_t monotonicNs();

class RepaintProbe : public QObject {
 public:
  // Watches every event of the application from now on; the timers start with the first
  // event delivered (the event dispatcher exists by then).
  RepaintProbe();

  // The program's main window once it exists (the first QMainWindow), or null.
  QMainWindow* mainWindow();

  // The first paint of the main window or of any of its controls; 0 before it.
  std::int64_t firstPaint() const { return m_firstPaint; }

  // The longest time between `from` and `to` without a paint of the probe's widget:
  // from `from` to the first paint after it, between paints, and from the last paint
  // before `to` to the first one at or after it (or to `to` when there is none yet).
  struct Pause {
    double ms;
    // When it began, in milliseconds after `from`.
    double beganMs;
  };
  Pause longestPause(std::int64_t from, std::int64_t to) const;
  // Whether the probe's widget was painted at or after `time`.
  bool paintedSince(std::int64_t time) const;

  // Every text a status bar of the program showed while the probe watched it, in order.
  struct StatusMessage {
    std::int64_t time;
    QString text;
    const QStatusBar* bar;
  };
  const std::vector<StatusMessage>& statusMessages() const { return m_messages; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void startTimers();
  void beat();
  void watchStatusBars();

  QTimer m_beat;
  QPointer<QMainWindow> m_mainWindow;
  QPointer<QWidget> m_heart;
  std::vector<std::int64_t> m_paints;
  std::int64_t m_firstPaint = 0;
  std::vector<StatusMessage> m_messages;
  std::vector<QPointer<QStatusBar>> m_watchedBars;
  bool m_started = false;
};

}  // namespace quillonet::bench
