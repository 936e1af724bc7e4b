#include "probe_cases.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <array>
#include <chrono>
#include <memory>
#include <thread>

namespace quillonet::bench {
namespace {

// The object names the windows give their controls (the tests find them by these too).
constexpr const char* kQueryBox = "CbB_zoek_string";
constexpr const char* kResultList = "ListBox1";
constexpr const char* kQuickView = "Memo1";
constexpr const char* kBuildDialog = "Quillonetbuildindex_form";
constexpr const char* kBuildReport = "BuildReport_form";

// A user waits this long with nothing going on before the next thing they do.
constexpr int kSettleMs = 300;
// The work is over when the window shows it and then goes on repainting: the pauses of
// this long after the end are the case's too (a thread joined after the last status).
constexpr std::int64_t kTailNs = 500'000'000;

double msBetween(std::int64_t from, std::int64_t to) {
  return static_cast<double>(to - from) / 1e6;
}

QWidget* topLevelNamed(const char* name) {
  for (QWidget* window : QApplication::topLevelWidgets())
    if (window->objectName() == QLatin1String(name)) return window;
  return nullptr;
}

template <typename T>
T* childNamed(QWidget* parent, const char* name) {
  return parent == nullptr ? nullptr : parent->findChild<T*>(QString::fromLatin1(name));
}

QString statusText(QWidget* window) {
  auto* bar = window == nullptr ? nullptr : window->findChild<QStatusBar*>();
  return bar == nullptr ? QString() : bar->currentMessage();
}

bool busy() { return QApplication::overrideCursor() != nullptr; }

// The main window on screen with nothing going on that the user can see: no busy
// cursor, no modal window.
bool idle(RepaintProbe& probe) {
  QMainWindow* main = probe.mainWindow();
  return main != nullptr && main->isVisible() && !busy() &&
         QApplication::activeModalWidget() == nullptr;
}

bool says(const QString& text, const char* word) {
  return text.contains(QLatin1String(word), Qt::CaseInsensitive);
}

// A status text at the end of a load: "Ready", or "Automatic loaded index for: ..." after
// the load of the command line's index; never one of the "Loading ..." texts.
bool saysLoaded(const QString& text) {
  return !says(text, "Loading") && (says(text, "Ready") || says(text, "loaded"));
}

// The index of the command line is in: its name in the caption, the status bar says so
// (and did after the last "Loading" text, when one was seen), nothing going on.
bool indexLoaded(RepaintProbe& probe, const QString& stem) {
  if (!idle(probe) || probe.firstPaint() == 0) return false;
  QMainWindow* main = probe.mainWindow();
  if (!main->windowTitle().contains(stem) || !saysLoaded(statusText(main))) return false;
  const auto* bar = main->findChild<QStatusBar*>();
  bool loaded = true;
  for (const auto& message : probe.statusMessages()) {
    if (message.bar != bar) continue;
    if (says(message.text, "Loading")) loaded = false;
    if (saysLoaded(message.text)) loaded = true;
  }
  return loaded;
}

QString stemOf(const std::string& path) {
  return QFileInfo(QString::fromStdString(path)).completeBaseName();
}

QLineEdit* queryLine(RepaintProbe& probe) {
  auto* box = childNamed<QComboBox>(probe.mainWindow(), kQueryBox);
  return box == nullptr ? nullptr : box->lineEdit();
}

// The row of the result list whose path ends in `name`, or an invalid index.
QModelIndex resultRow(RepaintProbe& probe, const std::string& name) {
  auto* list = childNamed<QAbstractItemView>(probe.mainWindow(), kResultList);
  if (list == nullptr || list->model() == nullptr) return {};
  const QString ending = "/" + QString::fromStdString(name);
  for (int row = 0; row < list->model()->rowCount(); ++row) {
    const QModelIndex index = list->model()->index(row, 0);
    if (index.data().toString().endsWith(ending)) return index;
  }
  return {};
}

void clickRow(RepaintProbe& probe, const QModelIndex& row) {
  auto* list = childNamed<QAbstractItemView>(probe.mainWindow(), kResultList);
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(row).center());
}

QString quickViewText(RepaintProbe& probe) {
  auto* memo = childNamed<QPlainTextEdit>(probe.mainWindow(), kQuickView);
  return memo == nullptr ? QString() : memo->toPlainText();
}

// The end of every case: the tail after `end` and the first repaint after it, then the
// report. `figures` gets the end of the time watched for pauses.
void endWithPaint(WindowScript& script, const std::shared_ptr<std::int64_t>& end,
                  std::function<void(std::int64_t)> figures) {
  script.then(
      "the first repaint after the end",
      [&script, end] { return script.probe().paintedSince(*end + kTailNs); },
      [&script, end, figures = std::move(figures)] {
        figures(*end + kTailNs);
        script.finish();
      });
}

// The case's pause: pause_ms, and pause_at_ms, when it began after `from`.
void reportPause(WindowScript& script, std::int64_t from, std::int64_t to) {
  const RepaintProbe::Pause pause = script.probe().longestPause(from, to);
  script.reportMs("pause_ms", pause.ms);
  script.reportMs("pause_at_ms", pause.beganMs);
}

void startCase(WindowScript& script, const ProbeSettings& settings) {
  auto end = std::make_shared<std::int64_t>(0);
  script.then(
      "the index loaded",
      [&script, stem = stemOf(settings.index)] { return indexLoaded(script.probe(), stem); },
      [end] { *end = monotonicNs(); });
  endWithPaint(script, end, [&script, end](std::int64_t watched) {
    RepaintProbe& probe = script.probe();
    script.reportMs("ready_ms", msBetween(script.spawn(), *end));
    reportPause(script, probe.firstPaint(), watched);
  });
}

void openCase(WindowScript& script, const ProbeSettings& s) {
  RepaintProbe& probe = script.probe();
  script.then("the index loaded",
              WindowScript::held(
                  [&probe, stem = stemOf(s.index)] { return indexLoaded(probe, stem); }, kSettleMs),
              [&probe, word = s.word] {
                QLineEdit* line = queryLine(probe);
                line->setFocus(Qt::MouseFocusReason);
                line->clear();
                QTest::keyClicks(line, QString::fromStdString(word));
                QTest::keyClick(line, Qt::Key_Return);
              });
  script.then("both documents in the result list",
              WindowScript::held(
                  [&probe, s] {
                    return idle(probe) && resultRow(probe, s.document).isValid() &&
                           resultRow(probe, s.otherDocument).isValid();
                  },
                  kSettleMs),
              [&probe, s] { clickRow(probe, resultRow(probe, s.otherDocument)); });
  auto click = std::make_shared<std::int64_t>(0);
  auto end = std::make_shared<std::int64_t>(0);
  script.then(
      "the other document in the quick view",
      WindowScript::held(
          [&probe, s] { return idle(probe) && says(quickViewText(probe), s.otherWord.c_str()); },
          kSettleMs),
      [&probe, s, click] {
        *click = monotonicNs();
        clickRow(probe, resultRow(probe, s.document));
      });
  script.then(
      "the document's hit in the quick view",
      [&probe, s] {
        const QString shown = quickViewText(probe);
        return idle(probe) && says(shown, s.word.c_str()) && !says(shown, s.otherWord.c_str());
      },
      [end] { *end = monotonicNs(); });
  endWithPaint(script, end, [&script, click, end](std::int64_t watched) {
    reportPause(script, *click, watched);
    script.reportMs("shown_ms", msBetween(*click, *end));
  });
}

// What the build dialog shows of a build and of its end.
struct BuildWatch {
  std::int64_t click = 0;
  std::int64_t escape = 0;  // when Escape was due; 0: not pressed
  std::int64_t end = 0;
};

bool building(QWidget* dialog) {
  auto* close = childNamed<QPushButton>(dialog, "B_Close");
  return close != nullptr && close->text().contains(QLatin1String("Stop"));
}

// After the click on "Build index": a final status (READY or STOPPED) in the dialog's
// bar, the dialog's button no longer "Stop", no busy cursor; or the build's report.
bool buildOver(RepaintProbe& probe, std::int64_t since) {
  QWidget* report = topLevelNamed(kBuildReport);
  if (report != nullptr && report->isVisible()) return true;
  QWidget* dialog = topLevelNamed(kBuildDialog);
  const auto* bar = dialog == nullptr ? nullptr : dialog->findChild<QStatusBar*>();
  bool ended = false;
  for (const auto& message : probe.statusMessages())
    if (message.bar == bar && message.time >= since &&
        (says(message.text, "READY") || says(message.text, "STOPPED")))
      ended = true;
  return ended && !building(dialog) && !busy();
}

std::int64_t firstStopped(RepaintProbe& probe, std::int64_t since) {
  for (const auto& message : probe.statusMessages())
    if (message.time >= since && says(message.text, "STOPPED")) return message.time;
  return 0;
}

void pressEscapeWhileBuilding(const std::shared_ptr<BuildWatch>& watch, int afterMs) {
  QTimer::singleShot(afterMs, [watch, afterMs] {
    QWidget* dialog = topLevelNamed(kBuildDialog);
    // Run late when the window was frozen: the user pressed the key when it was due,
    // and the build was still running then if it is now.
    if (!building(dialog)) return;
    watch->escape = watch->click + static_cast<std::int64_t>(afterMs) * 1'000'000;
    QWidget* focus = dialog->focusWidget();
    QTest::keyClick(focus != nullptr ? focus : dialog, Qt::Key_Escape);
  });
}

void buildCase(WindowScript& script, const ProbeSettings& s, bool stop) {
  RepaintProbe& probe = script.probe();
  const QString folder = QString::fromStdString(s.folder);
  script.allowModal([](QWidget* modal) {
    return modal->objectName() == QLatin1String(kBuildDialog) ||
           modal->objectName() == QLatin1String(kBuildReport) ||
           qobject_cast<QFileDialog*>(modal) != nullptr;
  });
  script.then("the window idle", WindowScript::held([&probe] { return idle(probe); }, kSettleMs),
              [&probe] { QTest::keyClick(queryLine(probe), Qt::Key_N, Qt::ControlModifier); });
  script.then("the build dialog",
              WindowScript::held(
                  [] {
                    QWidget* modal = QApplication::activeModalWidget();
                    return modal != nullptr && modal->objectName() == QLatin1String(kBuildDialog);
                  },
                  kSettleMs),
              [] {
                QTest::mouseClick(
                    childNamed<QPushButton>(topLevelNamed(kBuildDialog), "B_find_directory"),
                    Qt::LeftButton);
              });
  script.then(
      "the directory dialog",
      [] { return qobject_cast<QFileDialog*>(QApplication::activeModalWidget()) != nullptr; },
      [folder] {
        auto* files = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        files->setDirectory(folder);
        QMetaObject::invokeMethod(files, "accept");
      });
  auto watch = std::make_shared<BuildWatch>();
  script.then("the folder chosen",
              WindowScript::held(
                  [folder] {
                    QWidget* dialog = topLevelNamed(kBuildDialog);
                    auto* build = childNamed<QPushButton>(dialog, "B_buildindex");
                    auto* chosen = childNamed<QLabel>(dialog, "L_gevonden_directorie");
                    return QApplication::activeModalWidget() == dialog && build != nullptr &&
                           build->isEnabled() && chosen != nullptr &&
                           chosen->text().endsWith(QFileInfo(folder).fileName());
                  },
                  kSettleMs),
              [watch, stop, afterMs = s.stopAfterMs] {
                watch->click = monotonicNs();
                if (stop) pressEscapeWhileBuilding(watch, afterMs);
                QTest::mouseClick(
                    childNamed<QPushButton>(topLevelNamed(kBuildDialog), "B_buildindex"),
                    Qt::LeftButton);
              });
  auto end = std::make_shared<std::int64_t>(0);
  script.then(
      "the build over", [&probe, watch] { return buildOver(probe, watch->click); },
      [watch, end] { watch->end = *end = monotonicNs(); });
  endWithPaint(script, end, [&script, &probe, watch, stop](std::int64_t watched) {
    reportPause(script, watch->click, watched);
    script.reportMs("build_ms", msBetween(watch->click, watch->end));
    if (!stop) return;
    const std::int64_t stopped = firstStopped(probe, watch->click);
    script.report("stopped", stopped != 0 ? "yes" : "no");
    if (watch->escape == 0) {
      script.report("stop_ms", "none");  // the build was over before the key was due
    } else {
      script.reportMs("stop_ms", msBetween(watch->escape, stopped != 0 ? stopped : watch->end));
    }
  });
}

void saveCase(WindowScript& script, const ProbeSettings& s) {
  RepaintProbe& probe = script.probe();
  const QString file = QString::fromStdString(s.index);
  auto press = std::make_shared<std::int64_t>(0);
  auto before = std::make_shared<QDateTime>();
  script.then("the index loaded",
              WindowScript::held(
                  [&probe, stem = stemOf(s.index)] { return indexLoaded(probe, stem); }, kSettleMs),
              [&probe, press, before, file] {
                *before = QFileInfo(file).lastModified();
                *press = monotonicNs();
                QTest::keyClick(queryLine(probe), Qt::Key_S, Qt::ControlModifier);
              });
  auto end = std::make_shared<std::int64_t>(0);
  script.then(
      "the index saved",
      [&probe, press, before, file] {
        QMainWindow* main = probe.mainWindow();
        if (!idle(probe) || !says(statusText(main), "Ready")) return false;
        // The save's own status text came and went; or, when none was shown, the file
        // was written.
        const auto* bar = main->findChild<QStatusBar*>();
        bool working = false;
        bool readyAfter = false;
        for (const auto& message : probe.statusMessages()) {
          if (message.bar != bar || message.time < *press) continue;
          if (says(message.text, "Ready")) {
            readyAfter = working;
          } else if (!message.text.trimmed().isEmpty()) {
            working = true;
          }
        }
        return readyAfter || QFileInfo(file).lastModified() != *before;
      },
      [end] { *end = monotonicNs(); });
  endWithPaint(script, end, [&script, press, end](std::int64_t watched) {
    reportPause(script, *press, watched);
    script.reportMs("saved_ms", msBetween(*press, *end));
  });
}

// The probe's own check: the window's thread blocked for kCheckMs (as work in a handler
// blocks it), then left alone for as long. blocked_ms should come out a little above
// kCheckMs, idle_ms near the 10 ms of the probe's beat.
constexpr int kCheckMs = 400;

void checkCase(WindowScript& script) {
  RepaintProbe& probe = script.probe();
  auto marks = std::make_shared<std::array<std::int64_t, 3>>();
  script.then("the window idle", WindowScript::held([&probe] { return idle(probe); }, kSettleMs),
              [marks] {
                (*marks)[0] = monotonicNs();
                std::this_thread::sleep_for(std::chrono::milliseconds(kCheckMs));
              });
  script.then(
      "the block over", [] { return true; }, [marks] { (*marks)[1] = monotonicNs(); });
  auto end = std::make_shared<std::int64_t>(0);
  script.then(
      "the window left alone",
      [marks] { return monotonicNs() - (*marks)[1] >= std::int64_t{kCheckMs} * 1'000'000; },
      [marks, end] { *end = (*marks)[2] = monotonicNs(); });
  endWithPaint(script, end, [&script, marks](std::int64_t /*watched*/) {
    const auto& [blocked, unblocked, alone] = *marks;
    script.reportMs("blocked_ms", script.probe().longestPause(blocked, unblocked).ms);
    script.reportMs("idle_ms", script.probe().longestPause(unblocked, alone).ms);
  });
}

}  // namespace

bool scriptCase(WindowScript& script, const ProbeSettings& settings) {
  const std::string& name = settings.caseName;
  if (name == "start") {
    startCase(script, settings);
  } else if (name == "open") {
    openCase(script, settings);
  } else if (name == "build" || name == "build-stop") {
    buildCase(script, settings, name == "build-stop");
  } else if (name == "save") {
    saveCase(script, settings);
  } else if (name == "check") {
    checkCase(script);
  } else {
    return false;
  }
  return true;
}

}  // namespace quillonet::bench
