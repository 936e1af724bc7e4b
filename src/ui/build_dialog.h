// BuildDialog: the build-index dialog. The user picks the directory to index (outside the
// classic mode further folders and what to leave out) and starts the build here; the build
// reads its check box and writes its status bar whether it is shown or not, and the daily
// rebuild presses its "Build index".
#pragma once

#include <QDialog>
#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/index_build.h"
#include "support/build_dialog_view.h"
#include "support/latest_text.h"
#include "ui/hints.h"

class QCheckBox;
class QFileDialog;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStatusBar;
class QTimer;

namespace quillonet {
struct Program;
struct ProgramViews;
}  // namespace quillonet

namespace quillonet::ui {

class BusyCursor;
class BuildReportDialog;
class ThrottledStatus;
class DailyRebuildDialog;
class WindowWork;

class BuildDialog : public QDialog, public BuildDialogView {
  Q_OBJECT

 public:
  // The program the handlers work on (only kept here: see startup.h), the runner its
  // builds run on, the daily rebuild dialog that "Advanced" shows, and the program's windows that
  // may come up on top of this one (the message dialog and the daily rebuild dialog): when the last
  // of them closes, this dialog is the active window again and windowActivated runs.
  BuildDialog(BusyCursor& cursor, Program& program, ProgramViews& views, WindowWork& work,
              DailyRebuildDialog& dailyRebuildDialog, const std::vector<QWidget*>& windowsOnTop,
              QWidget* parent);

  // BuildDialogView, for the build on the runner's thread as for the window's.
  void setStatusText(std::string_view text) override;
  bool includeSubdirectories() const override;
  bool stopRequested() const override { return m_stopRequested.load(std::memory_order_relaxed); }
  // The text of the status bar, as given last (painted within 50 ms).
  QString statusText() const;

  // The four hint texts, and whether hints are shown.
  void setHintTexts();
  void setHintsShown(bool on);

  // Shows the dialog modally; returns when it is closed.
  int showModal();

  // Starts the build of "Build index", without its report, on the runner; `then` runs on
  // the window's thread once it has ended, with true when a new index was made. False,
  // and nothing started, while work runs on the store.
  // With `update`, the index in memory is brought up to date (updateIndex) instead.
  bool startBuild(std::function<void(bool built)> then, bool update = false);
  // The report of the last build, when it met problems; returns when it is closed.
  void showBuildReport();
  // True while the report is on screen.
  bool reportShowing() const;
  // True from the start of a build until its end has been shown.
  bool building() const { return m_building; }
  // Asks the running build, if any, to stop (the program is closing).
  void stopBuild() {
    if (m_building) m_stopRequested = true;
  }

 public slots:
  void windowActivated();
  void chooseDirectory();
  // The folder the user picks in the folder dialog, in the directory it was set to;
  // nothing when the dialog was cancelled.
  std::optional<QString> pickFolder();
  void buildIndexAndReport();
  void updateIndexAndReport();
  void addFolder();
  void removeFolder();
  void showDailyRebuildDialog();
  void closeOrStop();

  // Escape: the Stop of a running build; otherwise the dialog closes as usual.
  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;
  // The close box stops a running build instead of closing the dialog under it.
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // With `scope`, the build walks it (an update over it); without, as the daily rebuild
  // asks: the directory of the store and its check box, an update over the index's scope.
  bool startBuildOver(std::function<void(bool built)> then, bool update,
                      std::optional<IndexScope> scope);
  // Outside the classic mode: the controls of further folders and of what to leave out,
  // shown under the panel, and filled with the scope of the index in memory.
  void makeScopeControls();
  void placeScopeControls(bool shown);
  void showScopeOfIndex();
  // The scope the dialog shows, its first folder `directory`.
  IndexScope scopeShown(const std::string& directory) const;
  // While a build runs, Close is its Stop.
  void setBuilding(bool building);
  // The build has ended: the dialog and the index's directory as its outcome says; true
  // when a new index was made.
  bool buildEnded(BuildOutcome outcome);
  // The text the build put into the status bar last, painted.
  void paintBuildStatus();

  BusyCursor& m_cursor;
  WindowWork& m_work;
  bool m_building = false;
  // The check box as it was when the build began; a build on one thread reads it at
  // every directory, from its own thread.
  bool m_includeSubdirectoriesOfBuild = true;
  // The status texts of the build on the runner, painted by m_statusPainter.
  LatestText m_buildStatus;
  QTimer* m_statusPainter;
  // Set by Stop on the window's thread, asked by the readers of documents on theirs.
  std::atomic<bool> m_stopRequested = false;
  // The directory of the index in memory before Find directory chose another one: a
  // stopped build leaves the index as it was, directory included.
  std::string m_directoryOfTheIndex;
  // The directory Find directory chose, which "Build index" builds.
  std::string m_chosenDirectory;
  bool m_directoryChosen = false;
  Program& m_program;
  ProgramViews& m_views;
  DailyRebuildDialog& m_dailyRebuildDialog;
  // How many of the program's windows are on screen above this dialog.
  int m_windowsAbove = 0;

  QFrame* m_panel;
  QPushButton* m_findDirectory;
  QLabel* m_directoryLabel;
  QCheckBox* m_includeSubdirectories;
  QPushButton* m_buildIndex;
  QPushButton* m_updateIndex;
  QLabel* m_scannedFiles;
  QLabel* m_wordsInIndex;
  QPushButton* m_advanced;
  QFrame* m_scopePanel;
  QLabel* m_foldersCaption;
  // Each row a folder; checked, with its subfolders.
  QListWidget* m_folders;
  QPushButton* m_addFolder;
  QPushButton* m_removeFolder;
  QLabel* m_exclusionsCaption;
  QLineEdit* m_exclusions;
  QCheckBox* m_everything;
  QPushButton* m_close;
  QStatusBar* m_statusBar;
  ThrottledStatus* m_status;
  QFileDialog* m_openDialog;
  BuildReportDialog* m_reportDialog;
  HintList m_hints;
};

}  // namespace quillonet::ui
