#include "ui/throttled_status.h"

#include <QStatusBar>

#include "ui/text_convert.h"

namespace quillonet::ui {

ThrottledStatus::ThrottledStatus(QStatusBar& bar) : QObject(&bar), m_bar(bar) {
  m_late.setSingleShot(true);
  connect(&m_late, &QTimer::timeout, this, [this] { paint(); });
}

void ThrottledStatus::show(std::string_view text) {
  m_text.assign(text);
  if (!m_sincePaint.isValid() || m_sincePaint.elapsed() >= kIntervalMs) {
    paint();
  } else if (!m_late.isActive()) {
    // Shown by the event loop once the work is over, or by the next painting.
    m_late.start(static_cast<int>(kIntervalMs - m_sincePaint.elapsed()));
  }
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
