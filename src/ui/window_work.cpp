#include "ui/window_work.h"

#include <QEventLoop>
#include <QTimer>

namespace quillonet::ui {

namespace {

constexpr int kIdlePollMs = 5;

// The window's events run meanwhile: it repaints, and takes no input while work runs
// (see MainWindow::eventFilter).
void runEventsUntil(const std::function<bool()>& idle) {
  if (idle()) return;
  QEventLoop loop;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
    if (idle()) loop.quit();
  });
  poll.start(kIdlePollMs);
  loop.exec();
}

}  // namespace

WindowWork::WindowWork()
    : m_runner([this](std::function<void()> call) { postTo(this, std::move(call)); },
               runEventsUntil) {}

// The runner waits for its job; the end it posted is dropped with this object.
WindowWork::~WindowWork() = default;

}  // namespace quillonet::ui
