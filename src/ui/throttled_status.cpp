#include "ui/throttled_status.h"

#include <QCoreApplication>
#include <QStatusBar>
#include <utility>

#include "ui/text_convert.h"

namespace quillonet::ui {

ThrottledStatus::ThrottledStatus(QStatusBar& bar,
                                 std::function<QEventLoop::ProcessEventsFlags()> eventsAllowed)
    : QObject(&bar), m_bar(bar), m_eventsAllowed(std::move(eventsAllowed)) {
  m_late.setSingleShot(true);
  connect(&m_late, &QTimer::timeout, this, [this] { paint(); });
}

void ThrottledStatus::show(std::string_view text) {
  m_text.assign(text);
  if (!paintIfDue() && !m_late.isActive()) {
    // Shown by the event loop once the work is over, or by the next painting.
    m_late.start(static_cast<int>(kIntervalMs - m_sincePaint.elapsed()));
  }
}

void ThrottledStatus::keepPainted() { paintIfDue(); }

bool ThrottledStatus::paintIfDue() {
  if (m_sincePaint.isValid() && m_sincePaint.elapsed() < kIntervalMs) return false;
  paint();
  // The work does not return to the event loop: its events run here, once per
  // painting, and never from within themselves.
  if (m_eventsAllowed && !m_runningEvents) {
    m_runningEvents = true;
    QCoreApplication::processEvents(m_eventsAllowed());
    m_runningEvents = false;
  }
  return true;
}

void ThrottledStatus::flush() { paint(); }

QString ThrottledStatus::text() const { return fromLocalPath(m_text); }

void ThrottledStatus::paint() {
  m_late.stop();
  m_bar.showMessage(fromLocalPath(m_text));
  m_bar.repaint();
  m_sincePaint.restart();
}

}  // namespace quillonet::ui
