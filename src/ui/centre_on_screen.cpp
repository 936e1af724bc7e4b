/*
 * Centres the window's frame geometry in the part of the screen left free by task bars; where no
 * screen exists, the window stays put.
 */
#include "ui/centre_on_screen.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>

namespace quillonet::ui {

void centreOnScreen(QWidget& window) {
  const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  QRect place(QPoint(0, 0), window.frameGeometry().size());
  place.moveCenter(screen->availableGeometry().center());
  window.move(place.topLeft());
}

}  // namespace quillonet::ui
