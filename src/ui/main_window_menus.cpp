// The main window's menus, its context menu, its key handler and its hints.
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>
#include <string>

#include "state/index_store.h"
#include "support/decimal.h"
#include "ui/build_dialog.h"
#include "ui/main_window.h"
#include "ui/result_list_box.h"
#include "ui/text_convert.h"
#include "ui/window_work.h"

namespace quillonet::ui {
namespace {

// The key names at the end of some captions are part of the text only; the keys are
// handled by handleWindowKey.
std::string captionWithKey(std::string_view caption, std::size_t blanks, std::string_view key) {
  return std::string(caption) + std::string(blanks, ' ') + std::string(key);
}

QAction* item(QMenu* menu, const char* name, const std::string& caption) {
  QAction* action = menu->addAction(fromCp1252(caption));
  action->setObjectName(name);
  return action;
}

QAction* separator(QMenu* menu, const char* name) {
  QAction* action = menu->addSeparator();
  action->setObjectName(name);
  return action;
}

// The modifiers that count for the window's keys.
constexpr Qt::KeyboardModifiers kShiftCtrlAlt =
    Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;

}  // namespace

void MainWindow::createMenus() {
  QMenuBar* bar = menuBar();
  bar->setObjectName("MainMenu1");

  QMenu* index = bar->addMenu(fromCp1252("  Index "));
  index->setObjectName("File1");
  connect(item(index, "CreatenewIndex1", captionWithKey("Create new Index", 27, "Ctrl+N")),
          &QAction::triggered, this, &MainWindow::createIndex);
  separator(index, "N2");
  connect(item(index, "Open1", captionWithKey("Open existing index", 24, "Ctrl+O")),
          &QAction::triggered, this, &MainWindow::openIndex);
  connect(item(index, "Save1", captionWithKey("Save  index", 36, "Ctrl+S")), &QAction::triggered,
          this, &MainWindow::saveIndex);
  connect(item(index, "Saveas1", "Saveas "), &QAction::triggered, this, &MainWindow::saveIndexAs);
  separator(index, "N3");
  connect(item(index, "MNU_Indexinfo1", "Index info"), &QAction::triggered, this,
          &MainWindow::showIndexInfo);
  separator(index, "N1");
  using Handler = void (MainWindow::*)();
  const Handler recentHandlers[] = {&MainWindow::openRecentIndex1, &MainWindow::openRecentIndex2,
                                    &MainWindow::openRecentIndex3, &MainWindow::openRecentIndex4};
  for (int slot = 1; slot <= 4; ++slot) {
    const std::string name = "MNU_lastfile" + decimal(slot);
    QAction* recent = item(index, name.c_str(), "");
    recent->setVisible(false);
    connect(recent, &QAction::triggered, this, recentHandlers[slot - 1]);
    m_recentItems[static_cast<std::size_t>(slot - 1)] = recent;
  }
  m_recentSeparator = separator(index, "MNU_linebefore_lastfiles");
  m_recentSeparator->setVisible(false);
  connect(item(index, "exit1", captionWithKey("Exit", 52, "Alt+X")), &QAction::triggered, this,
          &MainWindow::exitProgram);

  QMenu* view = bar->addMenu(fromCp1252("View  "));
  view->setObjectName("View1");
  m_hintsItem = item(view, "MNU_hints1", captionWithKey("Show hints", 4, "Ctrl+H"));
  m_hintsItem->setCheckable(true);
  connect(m_hintsItem, &QAction::triggered, this, &MainWindow::toggleHints);

  QMenu* help = bar->addMenu(fromCp1252("Help"));
  help->setObjectName("Help1");
  connect(item(help, "About1", "About"), &QAction::triggered, this, &MainWindow::showAbout);

  m_popupMenu = new QMenu(this);
  m_popupMenu->setObjectName("PopupMenu1");
  m_popupHintsItem = item(m_popupMenu, "PMNU_hints1", "Show hints");
  m_popupHintsItem->setCheckable(true);
  connect(m_popupHintsItem, &QAction::triggered, this, &MainWindow::togglePopupHints);
}

void MainWindow::contextMenuEvent(QContextMenuEvent* event) {
  // The window's context menu; the edit fields keep their own (copy, paste).
  m_popupMenu->exec(event->globalPos());
}

bool MainWindow::event(QEvent* event) {
  // The status bar is the program's alone: menu items do not put texts of their own there.
  if (event->type() == QEvent::StatusTip) return true;
  return QMainWindow::event(event);
}

namespace {

bool isUserInput(QEvent::Type type) {
  switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
      return true;
    default:
      return false;
  }
}

}  // namespace

void MainWindow::handHeldKeysOn() {
  m_heldKeys.handOn([this] { return !m_work.busy(); });
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  // While work runs on the store (an update of the live index, a daily rebuild with its
  // dialog hidden), the window is painted but takes no commands: every one reads or
  // changes the store. What is typed into the query box meanwhile is held and comes once
  // the work is over.
  if (m_work.busy() && isUserInput(type)) {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget != nullptr && widget->window() == this) {
      // Only what is typed into the query box: a command key (Ctrl+O) is not run late.
      const auto* key = static_cast<const QKeyEvent*>(event);
      const bool typed = (type == QEvent::KeyPress || type == QEvent::KeyRelease) &&
                         (key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)) == 0 &&
                         m_query->lineEdit() != nullptr && watched == m_query->lineEdit();
      if (typed) m_heldKeys.hold(watched, *key);
      return true;
    }
  }
  if (type == QEvent::KeyPress || type == QEvent::KeyRelease) {
    auto* widget = qobject_cast<QWidget*>(watched);
    // Enter in the query box's open drop-down takes the query chosen there, then
    // searches as Enter in the box does.
    if (type == QEvent::KeyPress && widget != nullptr && m_query->view() != nullptr &&
        (widget == m_query->view() || m_query->view()->isAncestorOf(widget))) {
      const int key = static_cast<const QKeyEvent*>(event)->key();
      if (key == Qt::Key_Return || key == Qt::Key_Enter)
        QTimer::singleShot(0, this, &MainWindow::search);
    }
    if (widget != nullptr && widget->window() == this) {
      if (type == QEvent::KeyRelease) {
        m_lastKey = nullptr;
      } else {
        // A key the control does not take travels on to its parents: it acts only once.
        const bool travelling = event == m_lastKey && m_lastKeyReceiver != nullptr &&
                                widget->isAncestorOf(m_lastKeyReceiver);
        m_lastKey = event;
        m_lastKeyReceiver = widget;
        // Keys that reach the menu bar (it has the keyboard after Alt or F10) belong to
        // the menus, also when they travel on from there.
        if (!travelling && qobject_cast<QMenuBar*>(widget) == nullptr) {
          const auto* key = static_cast<const QKeyEvent*>(event);
          // Alt+X is the window's alone: after an Exit called off, the query box must
          // not have taken it as an "x".
          if (handleWindowKey(key->key(), key->modifiers())) return true;
        }
      }
    }
  }
  // The control with the focus receives the key as well.
  return QMainWindow::eventFilter(watched, event);
}

bool MainWindow::handleWindowKey(int key, Qt::KeyboardModifiers modifiers) {
  const Qt::KeyboardModifiers held = modifiers & kShiftCtrlAlt;
  const bool noMouseButton = QGuiApplication::mouseButtons() == Qt::NoButton;
  const bool exactlyCtrl = held == Qt::ControlModifier && noMouseButton;
  const bool exactlyAlt = held == Qt::AltModifier && noMouseButton;
  // One action per key press, checked in this order.
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    search();
  } else if (key == Qt::Key_H && exactlyCtrl) {
    toggleHints();
  } else if (key == Qt::Key_O && exactlyCtrl) {
    openIndex();
  } else if (key == Qt::Key_S && exactlyCtrl) {
    saveIndex();
  } else if (key == Qt::Key_N && exactlyCtrl) {
    createIndex();
  } else if (key == Qt::Key_X && exactlyAlt) {
    exitProgram();
    return true;
  }
  return false;
}

void MainWindow::setHintTexts() {
  // Every hint opens with a blank line: five blanks and a line feed.
  const std::string shortestWord = decimal(static_cast<std::int64_t>(WORD_LENGTH_MIN) - 1);
  m_hints = {
      {m_query, fromCp1252("     \n  Enter the query for searching through the index \n\n"
                           "  You may enter more then one word. In this case the \n"
                           "  program searches for documents in which all of the \n"
                           "  defined words are present.\n\n"
                           "  Every word may end with a '*', indicating any string.\n"
                           "  You may include numbers, normal characters and \n"
                           "  characters such as \xE4 \xEB \xFC \xF6 \xF8 \xDF.\n"
                           "  Only enter words with more then " +
                           shortestWord + " characters." + "\n" +
                           "\n  This entry-field also concerns the view on the right." + "\n")},
      {m_results, fromCp1252("     \n  After queried the index the document with matching \n"
                             "  words in it, the documents including full path are\n"
                             "  shown here\n\n"
                             "  When clicking on a documents, then on the righthanded- \n"
                             "  window the contents of a part of the document around  \n"
                             "  the first matching word is presented\n")},
      {m_memo, fromCp1252("     \n  A part of the found document is shown here.\n"
                          "  The part which is shown is that wich holds one of the give\n"
                          "  words in the searchfield left.\n\n"
                          "  REMARK:\n"
                          "  When changing the searchfield-text on the left side, without \n"
                          "  clicking the 'Search' button, you influence the next and\n"
                          "  'previous' buttons here.\n")},
      {m_nextWord,
       fromCp1252("     \n  Press this button to find the next part of text which helds   \n"
                  "  one of the words in the search-editfield.\n")},
      {m_previousWord,
       fromCp1252("     \n  Press this button to find the prevous texts arounding one of the  \n"
                  "  words in the search-editfield.\n")},
      {m_firstWord,
       fromCp1252("     \n  Press this button to find the first text arounding one of the  \n"
                  "  words in the search-editfield.\n")},
      {m_launch,
       fromCp1252("     \n  Press this button to start the program which corresponds to the   \n"
                  "  extension of the document; e.g. '.DOC' will launch 'Word'.\n")},
  };
  m_buildDialog.setHintTexts();
}

void MainWindow::setHintsShown(bool on) {
  m_hintsShown = on;
  m_popupHintsItem->setChecked(on);
  m_hintsItem->setChecked(on);
  showHints(m_hints, on);
  m_buildDialog.setHintsShown(on);
}

bool MainWindow::hintsShown() const { return m_hintsShown; }

}  // namespace quillonet::ui
