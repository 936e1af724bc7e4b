// MainWindow: the main window. The query box and the result list on the left,
// the quick view and its buttons on the right, the status bar below, the menus Index,
// View and Help and a context menu. The window is split by concern:
// main_window_layout.cpp (the controls), main_window_menus.cpp (menus, keys, hints,
// the handlers), main_window_view.cpp (what the logic reads and writes of it).
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "query/quick_view_reading.h"
#include "support/main_window_view.h"
#include "support/recent_menu_view.h"
#include "ui/held_keys.h"
#include "ui/hints.h"

class QAction;
class QBoxLayout;
class QComboBox;
class QFrame;
class QLabel;
class QMenu;
class QModelIndex;
class QPushButton;
class QSplitter;
class QStatusBar;
class QTextEdit;
class QTimer;

namespace quillonet {
struct IndexCommands;
struct Program;
class QuickViewReads;
namespace platform {
class Launcher;
class SettingsStore;
}  // namespace platform
}  // namespace quillonet

namespace quillonet::ui {

class BusyCursor;
class ResultListBox;
class ThrottledStatus;
class AboutDialog;
class BuildDialog;
class WindowWork;

class MainWindow : public QMainWindow, public MainWindowView, public RecentMenuView {
  Q_OBJECT

 public:
  // What the handlers work on: the program, the runner of the work on its store (while
  // it works, the window takes no input), the Index menu commands, the desktop that
  // launches documents, the about box, and the build dialog whose hints go with these.
  // They are only kept here: the window may be made before them (see startup.h).
  MainWindow(BusyCursor& cursor, Program& program, WindowWork& work, IndexCommands& commands,
             platform::Launcher& launcher, AboutDialog& aboutDialog, BuildDialog& buildDialog);
  ~MainWindow() override;

  // MainWindowView
  void setStatusText(std::string_view text) override;
  void setCaption(std::string_view text) override;
  void setScanPathText(std::string_view text) override;
  std::string queryText() const override;
  void setQueryText(std::string_view text) override;
  bool queryHistoryContains(std::string_view text) const override;
  void appendQueryHistory(std::string_view text) override;
  void focusQueryBox() override;
  void clearResults() override;
  void appendResult(std::string_view path) override;
  std::int32_t resultCount() const override;
  std::string resultText(std::int32_t item) const override;
  std::int32_t selectedResult() const override;
  void selectResult(std::int32_t item) override;
  void clearMemo() override;
  void addMemoLine(std::string_view line) override;
  void scrollMemoToTop() override;
  void markMemoOccurrence(const MemoMark& mark) override;
  void setBusyCursor(bool busy) override;

  // RecentMenuView
  void setRecentItem(int slot, std::string_view caption, bool visible) override;
  void setRecentSeparatorVisible(bool visible) override;

  // The hints of this window (and of the build dialog).
  void setHintTexts();
  void setHintsShown(bool on);
  bool hintsShown() const;

  // The window's size, place and splitter, kept in the settings between runs: restored
  // when the settings hold them (a damaged value is passed over), saved when it closes.
  void restoreLayout(platform::SettingsStore& settings);
  void saveLayout(platform::SettingsStore& settings);

  // The text of the status bar, as given last (painted within 50 ms).
  QString statusText() const;

  // The quick view reads its documents on worker threads through `read`
  // (documents::readDocument unless a test puts its own reader in place).
  void readDocumentsWith(DocumentRead read);
  // A document is being read for the quick view: its view is still to come.
  bool quickViewReading() const;
  // The work on the store has ended: the keys typed while it ran go to where they were
  // typed, until one of them starts work again.
  void handHeldKeysOn();

 public slots:
  void search();
  void queryTextChanged();
  void showSelectedDocument();
  void showNextWord();
  void showPreviousWord();
  void showFirstWord();
  void launchDocument();
  void createIndex();
  void openIndex();
  void saveIndex();
  void saveIndexAs();
  void openRecentIndex1();
  void openRecentIndex2();
  void openRecentIndex3();
  void openRecentIndex4();
  void exitProgram();
  void showIndexInfo();
  void toggleHints();
  void togglePopupHints();
  void showAbout();

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void createControls();
  void createSearchPanel();
  void createQuickViewPanel();
  void createStatusBar(QWidget* client, QBoxLayout& clientLayout);
  // The order of the Tab key: the query panel (Search, then the box), the list, then
  // the quick view and its buttons.
  void setTabOrderOfControls();
  void createMenus();
  // The window's key handler: sees every key pressed in the window before the control
  // with the focus does, and lets the control have it afterwards, all but Alt+X (Exit),
  // for which it returns true.
  bool handleWindowKey(int key, Qt::KeyboardModifiers modifiers);
  void resultClicked(const QModelIndex& row);
  void queryBoxEdited();
  // The quick view of the selected document at hitNumber, read on a worker thread.
  void startQuickView();
  // A step (Next, Previous, First word) while the document is still being read waits
  // for that read and its kept text instead of reading the document once more.
  void stepQuickView();
  // A read has ended; shown when it is still the latest.
  void quickViewRead(std::uint64_t number, QuickViewContent& content);

  // Closing while work runs on the store: a build is stopped, a load or save ends; then
  // the window closes as it would have, the question first.
  void closeOnceIdle();
  // Asks the question before the program ends: true when it may end now. A save that the
  // question asked for closes the window at its end.
  bool endAnsweredNow();

  BusyCursor& m_cursor;
  Program& m_program;
  WindowWork& m_work;
  IndexCommands& m_commands;
  platform::Launcher& m_launcher;
  AboutDialog& m_aboutDialog;
  BuildDialog& m_buildDialog;

  // Controls
  QFrame* m_shape = nullptr;
  QSplitter* m_splitter = nullptr;
  QFrame* m_leftPanel = nullptr;
  QLabel* m_scanPath = nullptr;
  QFrame* m_queryPanel = nullptr;
  QComboBox* m_query = nullptr;
  QPushButton* m_search = nullptr;
  ResultListBox* m_results = nullptr;
  QFrame* m_viewPanel = nullptr;
  QTextEdit* m_memo = nullptr;
  // The lines the memo holds since it was last cleared.
  int m_memoLines = 0;
  QPushButton* m_nextWord = nullptr;
  QPushButton* m_previousWord = nullptr;
  QPushButton* m_firstWord = nullptr;
  QPushButton* m_launch = nullptr;
  QStatusBar* m_statusBar = nullptr;
  ThrottledStatus* m_status = nullptr;

  // The keys typed while work ran, handed on by handHeldKeysOn.
  HeldKeys m_heldKeys;
  // The quick view's reads, and a step that waits for the read in flight.
  std::unique_ptr<QuickViewReads> m_quickViewReads;
  bool m_stepWaiting = false;

  // Menus
  QAction* m_hintsItem = nullptr;
  QAction* m_popupHintsItem = nullptr;
  std::array<QAction*, 4> m_recentItems{};
  QAction* m_recentSeparator = nullptr;
  QMenu* m_popupMenu = nullptr;

  // The cursor state work on another thread posted last, so that it posts only changes;
  // kNothingPosted once the window's thread has set the cursor itself.
  static constexpr int kNothingPosted = -1;
  std::atomic<int> m_cursorPosted = kNothingPosted;
  // Waits for the work on the store to end before the window closes; nullptr otherwise.
  static constexpr int kCloseWaitIntervalMs = 20;
  QTimer* m_closeWaiting = nullptr;
  // The desktop's end of the session has asked the unsaved-data question already.
  bool m_endAnswered = false;
  // True while the program itself changes the query box.
  bool m_programSetsQuery = false;
  HintList m_hints;
  // The check mark of both "Show hints" items.
  bool m_hintsShown = false;
  // The key press seen last, so that it acts once while it travels up to the parents.
  const QEvent* m_lastKey = nullptr;
  QPointer<QWidget> m_lastKeyReceiver;
};

}  // namespace quillonet::ui
