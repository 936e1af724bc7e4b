// Helpers of the window tests: a started program in a working directory of its own,
// modal windows answered from a scheduled callback, and controls found by object name.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "testing/temp_dir.h"
#include "ui/startup.h"

namespace quillonet::ui::testing {

// Calls `answer` with the modal window as soon as one of type T is the active modal
// window (checked every 10 ms, for at most 10 seconds). A window that never comes fails
// the running test, unless the returned watch is deleted before.
QPointer<QTimer> whenModal(const std::function<bool(QWidget*)>& isIt,
                           std::function<void(QWidget*)> answer);

// Answers every modal window of type T with `answer` until the returned watch is deleted.
template <typename T>
QPointer<QTimer> answerEveryModal(std::function<void(T*)> answer) {
  auto* timer = new QTimer;
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [answer = std::move(answer)] {
    if (auto* modal = qobject_cast<T*>(QApplication::activeModalWidget());
        modal != nullptr && modal->isVisible())
      answer(modal);
  });
  timer->start();
  return timer;
}

template <typename T>
QPointer<QTimer> whenModalShown(std::function<void(T*)> answer) {
  return whenModal([](QWidget* w) { return qobject_cast<T*>(w) != nullptr; },
                   [answer = std::move(answer)](QWidget* w) { answer(qobject_cast<T*>(w)); });
}

// The child of `parent` with this object name and type; fails the test when missing.
template <typename T>
T* child(const QObject& parent, const char* name) {
  T* found = parent.findChild<T*>(QString::fromLatin1(name));
  EXPECT_NE(found, nullptr) << name;
  return found;
}

// Row `row` of a list such as the result list.
inline QModelIndex rowOf(const QAbstractItemView& list, int row) {
  return list.model()->index(row, 0);
}
inline int rowCount(const QAbstractItemView& list) { return list.model()->rowCount(); }
inline QString rowText(const QAbstractItemView& list, int row) {
  return rowOf(list, row).data().toString();
}
inline bool rowSelected(const QAbstractItemView& list, int row) {
  return list.selectionModel()->isSelected(rowOf(list, row));
}

// Types `text` as key presses carrying each character (QTest knows only ASCII keys).
void typeText(QWidget* widget, const QString& text);

// Runs the event loop until the quick view of `window` has shown the document read for
// it on a worker thread (for at most 10 seconds; true when it has).
bool waitForQuickView(const MainWindow& window);
// Runs the event loop until the work on the store (a build, a load, a save) has ended
// and its end has been handled; fails the test when that takes more than 30 seconds.
void waitForWork(RunningProgram& run);
// The build of the build dialog's "Build index", run to its end; true when it made a new
// index.
bool buildAndWait(RunningProgram& run);

// Clicks "Build index" of the shown build dialog and runs the event loop until that
// build has ended and its end has been shown (at most 30 seconds).
void clickBuildIndex(BuildDialog& dialog);
// Answers the build dialog that Create new Index shows next as a user does: chooses
// `directory`, builds it to its end and closes the dialog.
void answerCreateIndexWith(const std::string& directory);

// The settings and desktop files of the test home, removed: every program starts as on
// a first start.
void forgetSettings();

// The settings file the program uses.
std::string settingsFileName();

// A program started with `parameters` in a fresh working directory, main window shown.
class StartedProgram {
 public:
  // Whether the constructor waits for the load of an index file named by the parameters.
  enum class Load { Waited, Running };
  // Whether the index is kept current with its tree as the settings say (on unless they
  // turn it off), or not at all: the tests of everything else see an index that changes
  // only by what they do.
  enum class Live { AsSet, Off };
  // `settingsText`, when given, is the settings file the program starts with.
  explicit StartedProgram(std::vector<std::string> parameters = {}, std::string settingsText = {},
                          Load load = Load::Waited, Live live = Live::Off);
  ~StartedProgram();
  StartedProgram(const StartedProgram&) = delete;
  StartedProgram& operator=(const StartedProgram&) = delete;

  RunningProgram& run() { return *m_run; }
  MainWindow& main() { return m_run->mainWindow(); }
  const std::string& workDirectory() const { return m_work.path(); }
  const quillonet::testing::TempDir& work() const { return m_work; }

 private:
  quillonet::testing::TempDir m_work;
  std::string m_previousDirectory;
  std::unique_ptr<RunningProgram> m_run;
};

}  // namespace quillonet::ui::testing
