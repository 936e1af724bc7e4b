// ThrottledStatus: a status bar that long work writes without returning to the event
// loop (a build, a search). It is painted at most every 50 ms, the last text always
// shown, and every painting lets the window's events run, so that the window repaints,
// moves and sees a Stop while the work goes on.
#pragma once

#include <QElapsedTimer>
#include <QEventLoop>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <string>
#include <string_view>

class QStatusBar;

namespace quillonet::ui {

class ThrottledStatus : public QObject {
 public:
  static constexpr int kIntervalMs = 50;

  // `eventsAllowed` says which events may run at a painting; none run when it is empty
  // (the bar is painted from the window's own event loop).
  ThrottledStatus(QStatusBar& bar, std::function<QEventLoop::ProcessEventsFlags()> eventsAllowed);

  // The bar's text from now on, bytes of a path or of the program's own words: painted
  // now when the last painting is 50 ms old, otherwise at the latest 50 ms after it.
  // Texts that are never painted are never converted.
  void show(std::string_view text);
  // Paints the text given last, and lets the events run, when the last painting is
  // 50 ms old; otherwise does nothing.
  void keepPainted();
  // The text given last, painted or not.
  QString text() const;
  // Paints the text given last now, without running events.
  void flush();
  // New work begins: its first text is painted at once.
  void restart() { m_sincePaint.invalidate(); }

 private:
  void paint();
  // Paints now and lets the events run when the last painting is 50 ms old; true then.
  bool paintIfDue();

  QStatusBar& m_bar;
  std::function<QEventLoop::ProcessEventsFlags()> m_eventsAllowed;
  std::string m_text;
  QElapsedTimer m_sincePaint;
  QTimer m_late;
  bool m_runningEvents = false;
};

}  // namespace quillonet::ui
