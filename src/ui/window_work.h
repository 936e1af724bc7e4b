// WindowWork: the runner of the long work on the index store, for the windows: each
// job's end comes back by the window thread's event loop. Also the two ways the window
// side is reached from the work: posting to the window's thread, or asking on it and
// waiting for the answer.
#pragma once

#include <QMetaObject>
#include <QObject>
#include <QThread>
#include <functional>
#include <utility>

#include "app/work_runner.h"

namespace quillonet::ui {

class WindowWork : public QObject {
 public:
  WindowWork();
  ~WindowWork() override;
  WindowWork(const WindowWork&) = delete;
  WindowWork& operator=(const WindowWork&) = delete;

  bool busy() const { return m_runner.busy(); }
  WorkRunner& runner() { return m_runner; }
  // See WorkRunner::start; `done` runs on the window's thread.
  bool start(std::function<void()> job, std::function<void()> done) {
    return m_runner.start(std::move(job), std::move(done));
  }

 private:
  WorkRunner m_runner;
};

// True on the thread of `object` (the window's), false on a worker's.
inline bool onThreadOf(const QObject& object) {
  return QThread::currentThread() == object.thread();
}

// Runs `call` on the thread of `context`, after what was posted there before; the call
// is dropped when `context` is gone by then.
template <typename Call>
void postTo(QObject* context, Call&& call) {
  QMetaObject::invokeMethod(context, std::forward<Call>(call), Qt::QueuedConnection);
}

// Runs `call` on the thread of `context` and waits until it has returned.
template <typename Call>
void runOnThreadOf(QObject* context, Call&& call) {
  if (onThreadOf(*context)) {
    call();
    return;
  }
  QMetaObject::invokeMethod(context, std::forward<Call>(call), Qt::BlockingQueuedConnection);
}

}  // namespace quillonet::ui
