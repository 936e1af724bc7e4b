/*
 * Drives the program's windows from inside a test: timers answer modal windows, synthetic events
 * type and click, and bounded waits run the event loop until background work has ended. A watch is
 * started before the step that opens its window, because that step may return only once the window
 * is closed. StartedProgram prepares settings, working directory and program in that order. The
 * XDG variables and the current directory are process-wide, so its destructor puts the previous
 * directory back.
 */
#include "ui_testing.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QKeyEvent>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/process.h"

namespace quillonet::ui::testing {
namespace {

constexpr int kPollMs = 10;
// The counter is raised before it is compared, so polls 1 to 1000 pass and poll 1001, a little
// over 10 seconds in, reports the failure.
constexpr int kPollsMax = 1000;

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

}  // namespace

QPointer<QTimer> whenModal(const std::function<bool(QWidget*)>& isIt,
                           std::function<void(QWidget*)> answer) {
  auto* timer = new QTimer;
  // Shared, because the closure below is const and could not raise a counter held by value.
  auto polls = std::make_shared<int>(0);
  timer->setInterval(kPollMs);
  QObject::connect(timer, &QTimer::timeout, [timer, polls, isIt, answer = std::move(answer)] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal != nullptr && modal->isVisible() && isIt(modal)) {
      // Stopped before the answer runs: an answer may open another modal window, whose event loop
      // would let this timer fire and answer again. deleteLater, not delete, as the timer is still
      // emitting its signal.
      timer->stop();
      timer->deleteLater();
      answer(modal);
    } else if (++*polls > kPollsMax) {
      timer->stop();
      timer->deleteLater();
      ADD_FAILURE() << "the expected modal window did not come up";
    }
  });
  timer->start();
  return timer;
}

void typeText(QWidget* widget, const QString& text) {
  // A surrogate pair is one key press, as an input method sends it.
  for (const char32_t character : text.toUcs4()) {
    const QString typed = QString::fromUcs4(&character, 1);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, typed);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, typed);
    QApplication::sendEvent(widget, &press);
    QApplication::sendEvent(widget, &release);
  }
}

bool waitForQuickView(const MainWindow& window) {
  QElapsedTimer waited;
  waited.start();
  while (window.quickViewReading() && waited.elapsed() < 10'000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  return !window.quickViewReading();
}

void waitForWork(RunningProgram& run) {
  constexpr int kWorkTimeoutMs = 30'000;
  EXPECT_TRUE(QTest::qWaitFor([&run] { return !run.work().busy(); }, kWorkTimeoutMs))
      << "the work on the store did not end";
}

void clickBuildIndex(BuildDialog& dialog) {
  constexpr int kBuildTimeoutMs = 30'000;
  auto* buildIndex = dialog.findChild<QPushButton*>("B_buildindex");
  ASSERT_NE(buildIndex, nullptr);
  QTest::mouseClick(buildIndex, Qt::LeftButton);
  EXPECT_TRUE(QTest::qWaitFor([&dialog] { return !dialog.building(); }, kBuildTimeoutMs))
      << "the build did not end";
}

void answerCreateIndexWith(const std::string& directory) {
  // The directory is captured by value, since this function returns before the dialog appears.
  whenModalShown<BuildDialog>([directory](BuildDialog* shown) {
    whenModalShown<QFileDialog>([directory](QFileDialog* dialog) {
      dialog->setDirectory(QString::fromStdString(directory));
      // QFileDialog declares accept() protected; a call by name through the meta-object reaches
      // it.
      QMetaObject::invokeMethod(dialog, "accept");
    });
    QTest::mouseClick(child<QPushButton>(*shown, "B_find_directory"), Qt::LeftButton);
    clickBuildIndex(*shown);
    QTest::mouseClick(child<QPushButton>(*shown, "B_Close"), Qt::LeftButton);
  });
}

bool buildAndWait(RunningProgram& run) {
  bool built = false;
  // The callback writes to a local, so the wait has to come before the return. Without a callback
  // the result stays false.
  EXPECT_TRUE(run.buildDialog().startBuild([&built](bool made) { built = made; }));
  waitForWork(run);
  return built;
}

void forgetSettings() {
  std::error_code ignored;
  std::filesystem::remove_all(environment("XDG_CONFIG_HOME") + "/Quillonet", ignored);
  std::filesystem::remove_all(environment("XDG_DATA_HOME"), ignored);
}

std::string settingsFileName() {
  return environment("XDG_CONFIG_HOME") + "/Quillonet/Quillonet.ini";
}

StartedProgram::StartedProgram(std::vector<std::string> parameters, std::string settingsText,
                               Load load, Live live)
    : m_previousDirectory(platform::currentDirectory()) {
  forgetSettings();
  if (!settingsText.empty()) {
    std::filesystem::create_directories(environment("XDG_CONFIG_HOME") + "/Quillonet");
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the program starts.
    std::ofstream(settingsFileName(), std::ios::binary) << settingsText;
  }
  platform::changeDirectory(m_work.path());
  // Small tables: a test never needs millions of rows.
  m_run = std::make_unique<RunningProgram>(std::move(parameters),
                                           StoreCapacities{200'000, 2'000, 1'000});
  m_run->start();
  // Before the end of the load it started, which the watch would follow.
  if (live == Live::Off) m_run->liveIndex().enable(false);
  m_run->mainWindow().show();
  if (load == Load::Waited) waitForWork(*m_run);
}

StartedProgram::~StartedProgram() {
  // The work on the store ends before the program does.
  waitForWork(*m_run);
  // The program ends while its directory is still current. m_work is declared first and so
  // destroyed last, after the process has left that directory.
  m_run.reset();
  platform::changeDirectory(m_previousDirectory);
}

}  // namespace quillonet::ui::testing
