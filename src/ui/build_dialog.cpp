#include "ui/build_dialog.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCompleter>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <memory>
#include <optional>
#include <utility>

#include "app/build_scope.h"
#include "app/index_build_shown.h"
#include "app/index_file_in_use.h"
#include "platform/process.h"
#include "state/program.h"
#include "support/bounded_string.h"
#include "support/decimal.h"
#include "support/program_texts.h"
#include "support/program_views.h"
#include "ui/build_report_dialog.h"
#include "ui/busy_cursor.h"
#include "ui/daily_rebuild_dialog.h"
#include "ui/elided_label.h"
#include "ui/hints.h"
#include "ui/text_convert.h"
#include "ui/throttled_status.h"
#include "ui/window_work.h"

namespace quillonet::ui {
namespace {

// The buttons keep the dialog's way with Enter: it presses the button with the focus.
QPushButton* button(QWidget* parent, const char* name, const char* caption, const QRect& place) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(name);
  b->setGeometry(place);
  return b;
}

QLabel* label(QWidget* parent, const char* name, const QRect& place, Qt::Alignment alignment) {
  auto* l = new QLabel(parent);
  l->setObjectName(name);
  l->setGeometry(place);
  l->setAlignment(alignment | Qt::AlignVCenter);
  l->setTextFormat(Qt::PlainText);
  return l;
}

// A directory as the program holds it: no trailing '/', the root as the empty text (the
// store keeps as many characters of it as it holds).
std::string heldDirectory(const QString& chosen) {
  return std::string(withoutTrailingSlashes(toLocalPath(chosen)));
}

QString shownDirectory(const std::string& held) {
  return held.empty() ? QStringLiteral("/") : fromLocalPath(held);
}

// The classic dialog's height, and the further height of the controls of the scope.
constexpr int kClassicHeight = 310;
constexpr int kScopeHeight = 204;

}  // namespace

BuildDialog::BuildDialog(BusyCursor& cursor, Program& program, ProgramViews& views,
                         WindowWork& work, DailyRebuildDialog& dailyRebuildDialog,
                         const std::vector<QWidget*>& windowsOnTop, QWidget* parent)
    : QDialog(parent),
      m_cursor(cursor),
      m_work(work),
      m_program(program),
      m_views(views),
      m_dailyRebuildDialog(dailyRebuildDialog) {
  for (QWidget* window : windowsOnTop) window->installEventFilter(this);
  setObjectName("Quillonetbuildindex_form");
  setWindowTitle("Dialog build index");
  setModal(true);
  setFixedSize(464, 310);

  m_panel = new QFrame(this);
  m_panel->setObjectName("Panel1");
  m_panel->setGeometry(8, 8, 448, 224);
  m_panel->setFrameStyle(QFrame::Panel | QFrame::Raised);

  m_findDirectory = button(m_panel, "B_find_directory", "Find directory", QRect(152, 14, 145, 27));
  // A long directory is shortened in the middle rather than cut at both ends.
  m_directoryLabel = new ElidedLabel(m_panel);
  m_directoryLabel->setObjectName("L_gevonden_directorie");
  m_directoryLabel->setGeometry(8, 50, 432, 20);
  m_directoryLabel->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
  m_includeSubdirectories = new QCheckBox("Incl. sub directories", m_panel);
  m_includeSubdirectories->setObjectName("CB_inclusief_subdirs");
  m_includeSubdirectories->setGeometry(152, 78, 180, 22);
  m_includeSubdirectories->setChecked(true);
  m_buildIndex = button(m_panel, "B_buildindex", "Build index", QRect(152, 108, 145, 27));
  // Beside it, outside the classic dialog: the index in memory read again where it changed.
  m_updateIndex = button(m_panel, "B_updateindex", "Update index", QRect(305, 108, 135, 27));
  m_scannedFiles =
      label(m_panel, "L_aantal_gescande_files", QRect(96, 146, 300, 18), Qt::AlignLeft);
  m_wordsInIndex =
      label(m_panel, "L_aantal_woorden_in_index", QRect(96, 164, 300, 18), Qt::AlignLeft);
  m_advanced = button(m_panel, "B_advanced", "Advanced", QRect(364, 192, 76, 24));

  makeScopeControls();

  m_close = button(this, "B_Close", "Close", QRect(182, 242, 100, 27));

  m_statusBar = new QStatusBar(this);
  m_statusBar->setObjectName("StatusBar");
  m_statusBar->setSizeGripEnabled(false);
  m_statusBar->setGeometry(0, 286, 464, 24);
  QFont small = m_statusBar->font();
  small.setPointSize(7);
  m_statusBar->setFont(small);
  // The build runs on the runner's thread: the window's own event loop paints its texts.
  m_status = new ThrottledStatus(*m_statusBar);
  m_statusPainter = new QTimer(this);
  m_statusPainter->setInterval(ThrottledStatus::kIntervalMs);
  connect(m_statusPainter, &QTimer::timeout, this, &BuildDialog::paintBuildStatus);

  m_openDialog = new QFileDialog(this);
  m_openDialog->setObjectName("OpenDialog1");
  m_openDialog->setFileMode(QFileDialog::Directory);
  m_openDialog->setOption(QFileDialog::ShowDirsOnly, true);

  m_reportDialog = new BuildReportDialog(this);

  connect(m_findDirectory, &QPushButton::clicked, this, &BuildDialog::chooseDirectory);
  connect(m_buildIndex, &QPushButton::clicked, this, &BuildDialog::buildIndexAndReport);
  connect(m_updateIndex, &QPushButton::clicked, this, &BuildDialog::updateIndexAndReport);
  connect(m_advanced, &QPushButton::clicked, this, &BuildDialog::showDailyRebuildDialog);
  connect(m_addFolder, &QPushButton::clicked, this, &BuildDialog::addFolder);
  connect(m_removeFolder, &QPushButton::clicked, this, &BuildDialog::removeFolder);
  connect(m_close, &QPushButton::clicked, this, &BuildDialog::closeOrStop);
}

void BuildDialog::makeScopeControls() {
  m_scopePanel = new QFrame(this);
  m_scopePanel->setObjectName("Panel_scope");
  m_scopePanel->setGeometry(8, 240, 448, 196);
  m_scopePanel->setFrameStyle(QFrame::Panel | QFrame::Raised);
  m_foldersCaption = label(m_scopePanel, "L_further_folders", QRect(8, 6, 432, 18), Qt::AlignLeft);
  m_foldersCaption->setText("Further folders (checked: with their subfolders)");
  m_folders = new QListWidget(m_scopePanel);
  m_folders->setObjectName("LB_further_folders");
  m_folders->setGeometry(8, 26, 330, 88);
  m_addFolder = button(m_scopePanel, "B_add_folder", "Add folder\u2026", QRect(346, 26, 94, 27));
  m_removeFolder = button(m_scopePanel, "B_remove_folder", "Remove", QRect(346, 60, 94, 27));
  m_exclusionsCaption = label(m_scopePanel, "L_exclusions", QRect(8, 120, 432, 18), Qt::AlignLeft);
  m_exclusionsCaption->setText("Leave out (gitignore patterns, separated by commas)");
  m_exclusions = new QLineEdit(m_scopePanel);
  m_exclusions->setObjectName("E_exclusions");
  m_exclusions->setGeometry(8, 140, 432, 24);
  m_exclusions->setPlaceholderText("*.log, /build/, doc/**/*.tmp");
  m_everything = new QCheckBox("Take hidden and ignored files too", m_scopePanel);
  m_everything->setObjectName("CB_no_ignore");
  m_everything->setGeometry(8, 168, 432, 22);
}

void BuildDialog::setStatusText(std::string_view text) {
  // The build writes the bar for every file it tries, from its own thread; painting each
  // would cost more than the build.
  if (!onThreadOf(*this)) {
    m_buildStatus.set(text);
    return;
  }
  m_status->show(text);
}

void BuildDialog::paintBuildStatus() {
  if (const std::optional<std::string> text = m_buildStatus.take()) m_status->show(*text);
}

QString BuildDialog::statusText() const { return m_status->text(); }

bool BuildDialog::includeSubdirectories() const {
  return m_building ? m_includeSubdirectoriesOfBuild : m_includeSubdirectories->isChecked();
}

void BuildDialog::setHintTexts() {
  m_hints = {
      {m_findDirectory,
       fromCp1252("     \n  Start browsing to the directory you want to index  \n")},
      {m_buildIndex, fromCp1252("     \n  Start the index creating  \n")},
      {m_advanced, fromCp1252("     \n  Click here to activate the daily index update  \n")},
      {m_close, fromCp1252("     \n  Closes this window  \n")},
  };
}

void BuildDialog::setHintsShown(bool on) { showHints(m_hints, on); }

int BuildDialog::showModal() { return exec(); }

void BuildDialog::windowActivated() {
  m_findDirectory->setFocus(Qt::OtherFocusReason);
  m_buildIndex->setEnabled(false);
  m_updateIndex->setEnabled(m_program.store.indexPresent);
  m_directoryLabel->hide();
  m_scannedFiles->hide();
  m_wordsInIndex->hide();
  m_includeSubdirectories->hide();
}

std::optional<QString> BuildDialog::pickFolder() {
  int answer = QDialog::Rejected;
  {
    const BusyCursor::Suspend normalCursor(m_cursor);
    answer = m_openDialog->exec();
  }
  // The name box's completion list is a window of its own: it goes with the dialog
  // instead of staying on screen to take the next click.
  for (QCompleter* completer : m_openDialog->findChildren<QCompleter*>())
    if (completer->popup() != nullptr) completer->popup()->hide();
  if (answer != QDialog::Accepted || m_openDialog->selectedFiles().isEmpty()) return std::nullopt;
  return m_openDialog->selectedFiles().first();
}

void BuildDialog::chooseDirectory() {
  IndexStore& store = m_program.store;
  m_cursor.set(true);
  // The dialog opens in the directory of the index; when that is gone it opens in the
  // working directory as it is.
  platform::changeDirectory(store.indexedDirectory());
  m_openDialog->setDirectory(QDir::currentPath());
  if (const std::optional<QString> picked = pickFolder()) {
    m_scannedFiles->hide();
    m_wordsInIndex->hide();
    m_buildIndex->setEnabled(true);
    m_includeSubdirectories->show();
    if (!m_directoryChosen) m_directoryOfTheIndex = store.indexedDirectory();
    m_directoryChosen = true;
    // A path keeps its case here: file names are case-sensitive.
    m_chosenDirectory = heldDirectory(*picked);
    store.setIndexedDirectory(m_chosenDirectory);
    m_directoryLabel->setText(shownDirectory(store.indexedDirectory()));
    m_directoryLabel->show();
    m_cursor.set(true);
    m_buildIndex->setFocus(Qt::OtherFocusReason);
  }
  m_cursor.set(false);
  m_buildIndex->setEnabled(true);
}

void BuildDialog::buildIndexAndReport() {
  // After a stopped build the index's own directory is back in the store; the dialog
  // still shows the one chosen, and that is the one built.
  IndexStore& store = m_program.store;
  if (m_directoryChosen) store.setIndexedDirectory(m_chosenDirectory);
  std::optional<IndexScope> scope;
  if (!m_program.compatibility.classicCapacity) scope = scopeShown(store.indexedDirectory());
  startBuildOver([this](bool) { showBuildReport(); }, false, std::move(scope));
}

void BuildDialog::updateIndexAndReport() {
  if (!m_program.store.indexPresent) return;
  // The index in memory is updated, not a directory chosen since.
  IndexStore& store = m_program.store;
  if (m_directoryChosen) store.setIndexedDirectory(m_directoryOfTheIndex);
  m_directoryChosen = false;
  // Over the folders and patterns shown, the first of them the index's own directory.
  std::optional<IndexScope> scope;
  if (!m_program.compatibility.classicCapacity) scope = scopeShown(store.indexedDirectory());
  startBuildOver([this](bool) { showBuildReport(); }, true, std::move(scope));
}

void BuildDialog::addFolder() {
  m_openDialog->setDirectory(QDir::currentPath());
  const std::optional<QString> picked = pickFolder();
  if (!picked) return;
  const QString folder = shownDirectory(heldDirectory(*picked));
  // A folder walked twice would give each of its documents twice.
  if (!m_folders->findItems(folder, Qt::MatchExactly).isEmpty()) return;
  auto* row = new QListWidgetItem(folder, m_folders);
  row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
  row->setCheckState(Qt::Checked);
  m_folders->setCurrentItem(row);
}

void BuildDialog::removeFolder() { delete m_folders->currentItem(); }

IndexScope BuildDialog::scopeShown(const std::string& directory) const {
  IndexScope scope;
  scope.folders.push_back({directory, m_includeSubdirectories->isChecked()});
  for (int row = 0; row < m_folders->count(); ++row) {
    const QListWidgetItem* item = m_folders->item(row);
    scope.folders.push_back({heldDirectory(item->text()), item->checkState() == Qt::Checked});
  }
  scope.everything = m_everything->isChecked();
  scope.exclusions = exclusionPatternsOf(m_exclusions->text().toStdString());
  return scope;
}

void BuildDialog::placeScopeControls(bool shown) {
  m_scopePanel->setVisible(shown);
  const int below = shown ? kScopeHeight : 0;
  m_close->move(182, 242 + below);
  m_statusBar->move(0, 286 + below);
  setFixedSize(464, kClassicHeight + below);
}

void BuildDialog::showScopeOfIndex() {
  const IndexScope& scope = m_program.store.scope;
  m_folders->clear();
  m_exclusions->setText(QString::fromStdString(exclusionLineOf(scope.exclusions)));
  m_everything->setChecked(scope.everything);
  if (scope.folders.empty()) return;
  // The first folder is the index's own directory.
  m_directoryLabel->setText(shownDirectory(scope.folders.front().path));
  m_directoryLabel->show();
  m_includeSubdirectories->setChecked(scope.folders.front().subfolders);
  m_includeSubdirectories->show();
  for (std::size_t i = 1; i < scope.folders.size(); ++i) {
    auto* row = new QListWidgetItem(shownDirectory(scope.folders[i].path), m_folders);
    row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
    row->setCheckState(scope.folders[i].subfolders ? Qt::Checked : Qt::Unchecked);
  }
}

void BuildDialog::setBuilding(bool building) {
  m_includeSubdirectoriesOfBuild = m_includeSubdirectories->isChecked();
  m_building = building;
  m_stopRequested = false;
  m_close->setText(building ? "Stop" : "Close");
  if (building) {
    m_status->restart();
    m_statusPainter->start();
  } else {
    m_statusPainter->stop();
    paintBuildStatus();
  }
  m_findDirectory->setEnabled(!building);
  // A build on one thread reads the box at every directory: it stays as it was.
  m_includeSubdirectories->setEnabled(!building);
  m_advanced->setEnabled(!building);
  m_scopePanel->setEnabled(!building);
  if (building) m_buildIndex->setEnabled(false);
  m_updateIndex->setEnabled(!building && m_program.store.indexPresent);
}

bool BuildDialog::startBuild(std::function<void(bool built)> then, bool update) {
  return startBuildOver(std::move(then), update, std::nullopt);
}

bool BuildDialog::startBuildOver(std::function<void(bool built)> then, bool update,
                                 std::optional<IndexScope> scope) {
  if (m_building || m_work.busy()) return false;
  setBuilding(true);
  m_close->setFocus(Qt::OtherFocusReason);
  auto outcome = std::make_shared<BuildOutcome>(BuildOutcome::Stopped);
  m_work.start(
      [this, outcome, update, scope = std::move(scope)] {
        if (update) {
          *outcome = scope ? updateIndexOver(m_program, m_views, *scope).outcome
                           : updateIndex(m_program, m_views).outcome;
          return;
        }
        BuildRequest request;
        if (scope) request.scope = *scope;
        *outcome = buildIndex(m_program, m_views, request);
      },
      [this, outcome, then = std::move(then)] {
        const bool built = buildEnded(*outcome);
        if (then) then(built);
      });
  return true;
}

bool BuildDialog::buildEnded(BuildOutcome outcome) {
  // The index of another directory is not the index file's: Save asks for a name.
  indexBuilt(m_program, m_views.mainWindow, outcome);
  setBuilding(false);
  IndexStore& store = m_program.store;
  // A build that did not finish leaves the index of before, and with it its directory.
  if (m_directoryChosen &&
      (outcome == BuildOutcome::Stopped || outcome == BuildOutcome::OutOfMemory))
    store.setIndexedDirectory(m_directoryOfTheIndex);
  if (outcome == BuildOutcome::Stopped) {
    setStatusText("  STOPPED: the index is the one of before");
    m_status->flush();
    m_buildIndex->setEnabled(true);
    m_close->setFocus(Qt::OtherFocusReason);
    return false;
  }
  m_directoryChosen = false;
  if (outcome != BuildOutcome::Finished) {
    // The message has named the list file or said that the memory ran out; either way
    // the index is the one that was there, and a daily rebuild saves nothing.
    m_buildIndex->setEnabled(true);
    m_close->setFocus(Qt::OtherFocusReason);
    return false;
  }
  m_scannedFiles->setText(
      fromLocalPath("Number of scanned files    : " + decimal(store.documentCount())));
  m_scannedFiles->show();
  m_wordsInIndex->setText(
      fromLocalPath("Number of words in index  : " + decimal(store.entryCount())));
  m_wordsInIndex->show();
  setStatusText("  READY");
  m_status->flush();
  m_close->setEnabled(true);
  m_buildIndex->setEnabled(false);
  m_close->setFocus(Qt::OtherFocusReason);
  return true;
}

void BuildDialog::showBuildReport() {
  if (m_program.buildReport.empty()) return;
  m_reportDialog->showReport(m_program.buildReport);
  m_close->setFocus(Qt::OtherFocusReason);
}

bool BuildDialog::reportShowing() const { return m_reportDialog->isVisible(); }

void BuildDialog::showDailyRebuildDialog() {
  m_dailyRebuildDialog.showModal();
  m_close->setFocus(Qt::OtherFocusReason);
}

void BuildDialog::closeOrStop() {
  if (m_building) {
    m_stopRequested = true;
    return;
  }
  done(QDialog::Accepted);
}

void BuildDialog::reject() {
  if (m_building) {
    m_stopRequested = true;
    return;
  }
  QDialog::reject();
}

void BuildDialog::closeEvent(QCloseEvent* event) {
  if (m_building) {
    m_stopRequested = true;
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

void BuildDialog::showEvent(QShowEvent* event) {
  // Set as it is shown: the program's mode is not yet set when the dialog is made.
  const bool classic = m_program.compatibility.classicCapacity;
  m_updateIndex->setVisible(!classic);
  placeScopeControls(!classic);
  QDialog::showEvent(event);
  m_windowsAbove = 0;
  windowActivated();
  if (!classic && !m_building) showScopeOfIndex();
}

bool BuildDialog::eventFilter(QObject* watched, QEvent* event) {
  // The dialog is active again when the last of the program's windows above it closes:
  // that is an activation of this form. Switching from another application is not, nor
  // is the answer to a message of the running build: the dialog goes on showing the
  // directory being built.
  if (isVisible() && watched->isWidgetType()) {
    if (event->type() == QEvent::Show) {
      ++m_windowsAbove;
    } else if (event->type() == QEvent::Hide && m_windowsAbove > 0) {
      if (--m_windowsAbove == 0 && !m_building) windowActivated();
    }
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace quillonet::ui
