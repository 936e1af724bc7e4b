// The main window: its creation and the handlers of its controls and menu items, each
// of which hands the work to the program's logic.
#include "ui/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QMenuBar>
#include <QPushButton>
#include <QSessionManager>
#include <QSplitter>
#include <QTimer>
#include <memory>
#include <optional>
#include <string>

#include "app/document_launch_command.h"
#include "app/index_file_commands.h"
#include "app/index_info.h"
#include "app/quick_view_command.h"
#include "app/quick_view_reads.h"
#include "app/search_command.h"
#include "platform/settings_store.h"
#include "query/document_launch.h"
#include "query/query.h"
#include "state/program.h"
#include "support/message_catalogue.h"
#include "ui/about_dialog.h"
#include "ui/build_dialog.h"
#include "ui/program_icon.h"
#include "ui/result_list_box.h"
#include "ui/window_work.h"

namespace quillonet::ui {

MainWindow::MainWindow(BusyCursor& cursor, Program& program, WindowWork& work,
                       IndexCommands& commands, platform::Launcher& launcher,
                       AboutDialog& aboutDialog, BuildDialog& buildDialog)
    : m_cursor(cursor),
      m_program(program),
      m_work(work),
      m_commands(commands),
      m_launcher(launcher),
      m_aboutDialog(aboutDialog),
      m_buildDialog(buildDialog),
      m_quickViewReads(std::make_unique<QuickViewReads>(documentReader())) {
  setObjectName("Quillonetmnu_form");
  setWindowIcon(programIcon());
  createControls();
  createMenus();
  resize(800, 471 + menuBar()->sizeHint().height());

  connect(m_search, &QPushButton::clicked, this, &MainWindow::search);
  connect(m_query, &QComboBox::editTextChanged, this, &MainWindow::queryBoxEdited);
  connect(m_results, &QListView::clicked, this, &MainWindow::resultClicked);
  connect(m_results, &ResultListBox::keyboardSelection, this, &MainWindow::showSelectedDocument);
  connect(m_nextWord, &QPushButton::clicked, this, &MainWindow::showNextWord);
  connect(m_previousWord, &QPushButton::clicked, this, &MainWindow::showPreviousWord);
  connect(m_firstWord, &QPushButton::clicked, this, &MainWindow::showFirstWord);
  connect(m_launch, &QPushButton::clicked, this, &MainWindow::launchDocument);

  // The window sees every key before the control with the focus does.
  qApp->installEventFilter(this);

#ifndef QT_NO_SESSIONMANAGER
  // The desktop logging out asks first; a cancelled Save as cancels the logout.
  connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager& manager) {
    if (!manager.allowsInteraction()) return;
    if (m_work.busy()) {
      // The index is being changed: a build stops, and the desktop may end the session
      // once the work is over and the question answered.
      m_buildDialog.stopBuild();
      manager.release();
      manager.cancel();
      return;
    }
    // The desktop wants its answer before this returns: a save that the question asks for
    // runs here, on the window's thread, the windows taking no events meanwhile.
    IndexCommands here = m_commands;
    here.runner = nullptr;
    bool mayEnd = false;
    mayEndProgram(here, [&mayEnd](bool answer) { mayEnd = answer; });
    m_endAnswered = mayEnd;
    manager.release();
    if (!m_endAnswered) manager.cancel();
  });
#endif
}

MainWindow::~MainWindow() { qApp->removeEventFilter(this); }

void MainWindow::search() {
  quillonet::search(m_program, m_commands.views);
  // The rows found are in the list when the search is over.
  m_results->flush();
}

void MainWindow::queryTextChanged() { quillonet::queryTextChanged(m_commands.views); }

void MainWindow::queryBoxEdited() {
  // The box's change event is the user's: typing, or choosing an earlier query from the
  // list. The texts the program puts there itself (while saving, after a search) raise
  // none, so that the status bar keeps what it says.
  if (!m_programSetsQuery) queryTextChanged();
}

void MainWindow::resultClicked(const QModelIndex& row) {
  // The quick view shows the selected row: make sure it is the one clicked.
  if (row.isValid() && m_results->selectedRow() != row.row()) m_results->selectRow(row.row());
  showSelectedDocument();
}

void MainWindow::launchDocument() { quillonet::launchDocument(m_commands.views, m_launcher); }

void MainWindow::createIndex() { quillonet::createIndex(m_commands); }

void MainWindow::openIndex() { quillonet::openIndex(m_commands); }

void MainWindow::saveIndex() { quillonet::saveIndex(m_commands); }

void MainWindow::saveIndexAs() { quillonet::saveIndexAs(m_commands); }

void MainWindow::openRecentIndex1() { openRecentIndex(m_commands, 1); }

void MainWindow::openRecentIndex2() { openRecentIndex(m_commands, 2); }

void MainWindow::openRecentIndex3() { openRecentIndex(m_commands, 3); }

void MainWindow::openRecentIndex4() { openRecentIndex(m_commands, 4); }

void MainWindow::exitProgram() {
  // Closing the main window ends the event loop; its close event asks the question.
  close();
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (m_work.busy()) {
    // The index of before is never lost: the work ends first, and a stopped build
    // leaves it in the store.
    event->ignore();
    closeOnceIdle();
    return;
  }
  // Exit, the close box and the desktop's end of the session all come here: an unsaved
  // index is never lost without the question, and a cancelled Save as keeps it open.
  if (!m_endAnswered && !endAnsweredNow()) {
    event->ignore();
    return;
  }
  saveLayout(m_commands.settings);
  event->accept();
}

bool MainWindow::endAnsweredNow() {
  // The answer comes at once, unless the question asked for a save: that runs on the
  // work's thread, and the window closes at its end when it saved the index.
  auto asking = std::make_shared<bool>(true);
  auto answer = std::make_shared<bool>(false);
  mayEndProgram(m_commands, [this, asking, answer](bool mayEnd) {
    if (*asking) {
      *answer = mayEnd;
      return;
    }
    if (!mayEnd) return;
    m_endAnswered = true;
    close();
  });
  *asking = false;
  return *answer;
}

void MainWindow::closeOnceIdle() {
  m_buildDialog.stopBuild();
  if (m_closeWaiting != nullptr) return;
  m_closeWaiting = new QTimer(this);
  m_closeWaiting->setInterval(kCloseWaitIntervalMs);
  connect(m_closeWaiting, &QTimer::timeout, this, [this] {
    if (m_work.busy()) return;
    m_closeWaiting->deleteLater();
    m_closeWaiting = nullptr;
    close();
  });
  m_closeWaiting->start();
}

namespace {

constexpr std::string_view kGeometrySetting = "window_geometry";
constexpr std::string_view kSplitterSetting = "window_splitter";

QByteArray settingBytes(platform::SettingsStore& settings, std::string_view name) {
  const std::optional<std::string> value = settings.read(name);
  if (!value) return {};
  return QByteArray::fromBase64(QByteArray::fromStdString(*value));
}

}  // namespace

void MainWindow::restoreLayout(platform::SettingsStore& settings) {
  const QByteArray geometry = settingBytes(settings, kGeometrySetting);
  if (!geometry.isEmpty()) restoreGeometry(geometry);
  const QByteArray splitter = settingBytes(settings, kSplitterSetting);
  if (!splitter.isEmpty()) m_splitter->restoreState(splitter);
}

void MainWindow::saveLayout(platform::SettingsStore& settings) {
  settings.write(kGeometrySetting, saveGeometry().toBase64().toStdString());
  settings.write(kSplitterSetting, m_splitter->saveState().toBase64().toStdString());
}

void MainWindow::showIndexInfo() {
  m_commands.views.dialog.show(indexInfoMessage(m_program.store));
}

void MainWindow::toggleHints() { setHintsShown(!m_hintsShown); }

void MainWindow::togglePopupHints() { setHintsShown(!m_hintsShown); }

void MainWindow::showAbout() { m_aboutDialog.showModal(); }

}  // namespace quillonet::ui
