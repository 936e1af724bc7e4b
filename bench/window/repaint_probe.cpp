/*
 * A timer keeps marking a tiny widget for repainting, and its paint handler appends the time to a
 * list that longestPause later searches for the widest gap. An application-wide event filter
 * starts that timer and records the main window's first paint. Each beat also connects to status
 * bars not seen before, so their messages are kept with times from the same clock as the paints.
 */
#include "repaint_probe.h"

#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QPainter>
#include <QStatusBar>
#include <QWidget>
#include <algorithm>
#include <chrono>

namespace quillonet::bench {
namespace {

constexpr int kBeatMs = 10;
constexpr int kHeartSide = 2;

// The probe's widget: it paints a corner of the window in the window's own colour and
// notes the time of every paint.
class Heart : public QWidget {
 public:
  Heart(QWidget* parent, std::vector<std::int64_t>& paints) : QWidget(parent), m_paints(paints) {
    // Clicks pass through to whatever lies beneath and focus cannot land here by click or Tab, so
    // the program reacts as it would without the widget.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
  }

 protected:
  void paintEvent(QPaintEvent* /*event*/) override {
    m_paints.push_back(monotonicNs());
    QPainter(this).fillRect(rect(), palette().window());
  }

 private:
  // Refers to the probe's own list, so the probe must outlive this widget.
  std::vector<std::int64_t>& m_paints;
};

}  // namespace

std::int64_t monotonicNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

RepaintProbe::RepaintProbe() {
  // Room for 65536 times, about 655 s at one paint every 10 ms, so the list does not have to
  // reallocate during a shorter run.
  m_paints.reserve(1 << 16);
  m_beat.setInterval(kBeatMs);
  connect(&m_beat, &QTimer::timeout, this, [this] { beat(); });
  QCoreApplication::instance()->installEventFilter(this);
}

void RepaintProbe::startTimers() {
  m_started = true;
  m_beat.start();
}

QMainWindow* RepaintProbe::mainWindow() {
  if (m_mainWindow == nullptr) {
    for (QWidget* window : QApplication::topLevelWidgets()) {
      if (auto* main = qobject_cast<QMainWindow*>(window); main != nullptr) m_mainWindow = main;
    }
  }
  return m_mainWindow;
}

void RepaintProbe::beat() {
  QMainWindow* main = mainWindow();
  if (main == nullptr || !main->isVisible()) return;
  watchStatusBars();
  // The QPointer turns null if the window deletes its child, and the next beat then makes a new
  // one.
  if (m_heart == nullptr) {
    m_heart = new Heart(main, m_paints);
    m_heart->show();
  }
  // In the top right corner, over everything else, wherever the window's size went.
  const QRect corner(main->width() - kHeartSide, 0, kHeartSide, kHeartSide);
  if (m_heart->geometry() != corner) m_heart->setGeometry(corner);
  m_heart->raise();
  // update() only queues a paint, and requests still pending merge into one, so a blocked event
  // loop leaves a gap in the times.
  m_heart->update();
}

void RepaintProbe::watchStatusBars() {
  for (QWidget* window : QApplication::topLevelWidgets()) {
    for (QStatusBar* bar : window->findChildren<QStatusBar*>()) {
      // A second connection would record each message twice. A destroyed bar's entry turns null,
      // so a new bar at the same address is still connected.
      if (std::find(m_watchedBars.begin(), m_watchedBars.end(), bar) != m_watchedBars.end())
        continue;
      m_watchedBars.emplace_back(bar);
      connect(bar, &QStatusBar::messageChanged, this, [this, bar](const QString& text) {
        m_messages.push_back({monotonicNs(), text, bar});
      });
    }
  }
}

bool RepaintProbe::eventFilter(QObject* watched, QEvent* event) {
  if (!m_started) startTimers();
  if (event->type() == QEvent::Paint && m_firstPaint == 0 && watched->isWidgetType()) {
    QMainWindow* main = mainWindow();
    // window() leads from a control to its top-level window, so paints of separate dialogs do not
    // count.
    if (main != nullptr && static_cast<QWidget*>(watched)->window() == main)
      m_firstPaint = monotonicNs();
  }
  return QObject::eventFilter(watched, event);
}

// With from = 0, to = 50 and paints at 10, 20, 45 and 55 ms, the gaps are 10, 10, 25 and 10: the
// result is 25 ms, begun at 20. Equal gaps keep the earliest.
RepaintProbe::Pause RepaintProbe::longestPause(std::int64_t from, std::int64_t to) const {
  std::int64_t previous = from;
  std::int64_t longest = 0;
  std::int64_t began = from;
  const auto gap = [&](std::int64_t end) {
    if (end - previous <= longest) return;
    longest = end - previous;
    began = previous;
  };
  bool reachedEnd = false;
  for (const std::int64_t paint : m_paints) {
    if (paint <= from) continue;
    gap(paint);
    previous = paint;
    if (paint >= to) {
      reachedEnd = true;
      break;
    }
  }
  // No paint has reached `to` yet, so the open stretch counts too: a last paint at 20 with to = 50
  // adds a gap of 30.
  if (!reachedEnd) gap(to);
  return {static_cast<double>(longest) / 1e6, static_cast<double>(began - from) / 1e6};
}

bool RepaintProbe::paintedSince(std::int64_t time) const {
  return !m_paints.empty() && m_paints.back() >= time;
}

}  // namespace quillonet::bench
