/*
 * Queues copies of key events and later delivers them synchronously, oldest first.
 */
#include "ui/held_keys.h"

#include <QCoreApplication>

namespace quillonet::ui {

bool HeldKeys::hold(QObject* receiver, const QKeyEvent& event) {
  if (m_keys.size() >= kKeysKept) return false;
  m_keys.emplace_back(receiver, std::unique_ptr<QKeyEvent>(event.clone()));
  return true;
}

void HeldKeys::handOn(const std::function<bool()>& mayGoOn) {
  while (!m_keys.empty() && mayGoOn()) {
    auto [receiver, event] = std::move(m_keys.front());
    // Removed before delivery, since the receiver's handler runs inside sendEvent and could reach
    // this queue again.
    m_keys.pop_front();
    if (receiver != nullptr) QCoreApplication::sendEvent(receiver, event.get());
  }
}

}  // namespace quillonet::ui
