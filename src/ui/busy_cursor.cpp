#include "ui/busy_cursor.h"

#include <QApplication>
#include <QCursor>

namespace quillonet::ui {

BusyCursor::~BusyCursor() { set(false); }

void BusyCursor::set(bool busy) {
  if (busy == m_busy) return;
  m_busy = busy;
  if (busy) {
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  } else {
    QApplication::restoreOverrideCursor();
  }
}

BusyCursor::Suspend::Suspend(BusyCursor& cursor) : m_cursor(cursor), m_wasBusy(cursor.busy()) {
  m_cursor.set(false);
}

BusyCursor::Suspend::~Suspend() {
  // The dialog's own work may have set the cursor meanwhile; the hourglass comes back
  // only when it was up before.
  if (m_wasBusy) m_cursor.set(true);
}

}  // namespace quillonet::ui
