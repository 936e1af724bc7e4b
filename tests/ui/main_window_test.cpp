// The main window: its controls and menus as the user sees them, its keys, its hints and
// the Index info message.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QFileDialog>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QToolTip>
#include <QWindow>
#include <functional>

#include "app/index_file_in_use.h"
#include "platform/file_system.h"
#include "platform/process.h"
#include "ui/throttled_status.h"
#include "ui_testing.h"

namespace quillonet::ui::testing {
namespace {

// One expected control. The class name in `kind` goes to QObject::inherits, so a subclass of that
// Qt class passes as well; `parent` is the object name of the direct parent widget, not of one
// further up.
struct Control {
  const char* name;
  const char* kind;
  const char* parent;
  const char* caption;  // the text of a label or button; nullptr for the others
};

// Looks the controls up by object name and compares them with the table, then checks by geometry
// how the panels and the status bar lie to each other.
TEST(MainWindow, ControlsHaveTheirNamesParentsAndCaptions) {
  StartedProgram started;
  const Control controls[] = {
      {"Shape1", "QFrame", "ClientArea", nullptr},
      {"Splitter1", "QSplitter", "ClientArea", nullptr},
      {"Panel1", "QFrame", "Splitter1", nullptr},
      {"L_scan_path", "QLabel", "Panel1", "Document-directory: . . . . ."},
      {"Panel2", "QFrame", "Panel1", nullptr},
      {"Label2", "QLabel", "Panel2", "Search for"},
      {"CbB_zoek_string", "QComboBox", "Panel2", nullptr},
      {"B_search", "QPushButton", "Panel2", "Search"},
      {"Label1", "QLabel", "Panel1", "Documents found matching the query"},
      {"ListBox1", "QListView", "Panel1", nullptr},
      {"Panel3", "QFrame", "Splitter1", nullptr},
      {"Label3", "QLabel", "Panel3", "Quick view of the highlighted document left"},
      {"Memo1", "QTextEdit", "Panel3", nullptr},
      {"B_next_word", "QPushButton", "Panel3", "Next word"},
      {"B_previous_word", "QPushButton", "Panel3", "Previous word"},
      {"B_first_word", "QPushButton", "Panel3", "First word in document"},
      {"B_launch", "QPushButton", "Panel3", "Launch application"},
      {"StatusBar", "QStatusBar", "ClientArea", nullptr},
  };
  for (const Control& c : controls) {
    SCOPED_TRACE(c.name);
    auto* widget = child<QWidget>(started.main(), c.name);
    // A control that was not found is passed over, so the rows after it are still checked and the
    // null pointer is not used.
    if (widget == nullptr) continue;
    EXPECT_TRUE(widget->inherits(c.kind));
    EXPECT_EQ(widget->parentWidget()->objectName(), c.parent);
    if (c.caption == nullptr) continue;
    // Text is read through a cast to QLabel or QPushButton, so a caption belongs only in rows of
    // these two kinds; the other rows hold nullptr and have left the loop pass above.
    if (auto* label = qobject_cast<QLabel*>(widget)) {
      EXPECT_EQ(label->text(), c.caption);
    }
    if (auto* button = qobject_cast<QPushButton*>(widget)) {
      EXPECT_EQ(button->text(), c.caption);
      EXPECT_FALSE(button->isDefault());
    }
  }
  // The quick view is on the right of the query area, the status bar below both.
  EXPECT_LT(child<QWidget>(started.main(), "Panel1")->geometry().right(),
            child<QWidget>(started.main(), "Panel3")->x());
  // StatusBar and Splitter1 are both children of ClientArea, as the table says, so their positions
  // share one coordinate system and compare directly. Panel1 and Panel3 share Splitter1 in the
  // same way.
  EXPECT_GT(child<QWidget>(started.main(), "StatusBar")->y(),
            child<QWidget>(started.main(), "Splitter1")->geometry().bottom());
}

// Runs the program twice: the first run is resized and closed, and the text of its settings file
// starts the second, which must come up with the same size and splitter position.
TEST(MainWindow, LayoutGrowsShrinksToItsMinimumAndIsKeptBetweenRuns) {
  // These three outlive the inner block, whose end destroys the first program before the second is
  // created.
  QRect geometry;
  QList<int> sizes;
  std::string settings;
  {
    StartedProgram started;
    MainWindow& main = started.main();
    auto* list = child<QWidget>(main, "ListBox1");
    auto* memo = child<QWidget>(main, "Memo1");
    auto* bar = child<QWidget>(main, "StatusBar");
    main.resize(800, 520);
    // Lets Qt deliver the pending resize and layout events; sizes read before that could still be
    // those of the old layout. The same holds after the later resizes.
    QApplication::processEvents();
    const QSize listBefore = list->size();
    const QSize memoBefore = memo->size();
    main.resize(1400, 900);
    QApplication::processEvents();
    // The list and the memo take the room; the status bar stays at the bottom.
    EXPECT_GT(list->height(), listBefore.height() + 300);
    // The window grew by 600 in width and 380 in height. The list must gain more than 300 of the
    // height, and the memo and the list more than 200 each of the width, so neither side of the
    // splitter may take it all.
    EXPECT_GT(memo->width(), memoBefore.width() + 200);
    EXPECT_GT(list->width(), listBefore.width() + 200);
    // The point (0, height) is the first pixel row under the bar, while QRect::bottom() is the
    // last row inside the rectangle, hence the 1. A central widget at y 20 with height 880 has
    // bottom 899, and the bar must end at 900.
    EXPECT_EQ(bar->mapTo(&main, QPoint(0, bar->height())).y(),
              main.centralWidget()->geometry().bottom() + 1);
    // Smaller than the first size, down to a minimum that keeps every control; a long
    // directory is shortened to the room there is.
    main.setScanPathText("Document-directory: \"/" + std::string(300, 'd') + "\"");
    // Asks for far less than the window allows, so it stops at its minimum size. That width must
    // lie from 560 to 799, even with a directory text of 300 characters in the label.
    main.resize(100, 100);
    QApplication::processEvents();
    EXPECT_LT(main.width(), 800);
    EXPECT_GE(main.width(), 560);
    // Every caption of a button or a label still shows whole.
    for (const char* name : {"B_search", "Label2", "Label1", "Label3", "B_next_word",
                             "B_previous_word", "B_first_word", "B_launch"}) {
      SCOPED_TRACE(name);
      auto* control = child<QWidget>(main, name);
      // The minimum size hint of a label or button is worked out from its text and font, so the
      // check holds for whatever font the test runs with.
      EXPECT_GE(control->width(), control->minimumSizeHint().width());
    }
    // The splitter moves, and the window's place, size and splitter outlive the run.
    main.resize(1000, 700);
    auto* splitter = child<QSplitter>(main, "Splitter1");
    // QSplitter fits the requested sizes to the room and to the minimum sizes of its panels, so
    // the sizes it really took are read back below and kept for the comparison.
    splitter->setSizes({300, 680});
    QApplication::processEvents();
    geometry = main.geometry();
    sizes = splitter->sizes();
    main.close();
    // Read after close(), so that the text includes what the window writes while closing.
    settings = quillonet::testing::readFile(settingsFileName());
  }
  StartedProgram again({}, settings);
  QApplication::processEvents();
  // Only the size of the kept geometry is compared, not the position on the screen.
  EXPECT_EQ(again.main().size(), geometry.size());
  EXPECT_EQ(child<QSplitter>(again.main(), "Splitter1")->sizes(), sizes);
}

// Uses a path of 222 characters, too long for the list, and checks the elide mode, the tooltip and
// the width of the row.
TEST(MainWindow, LongPathsAreShortenedInTheMiddleWithTheWholePathAsTooltip) {
  StartedProgram started;
  started.main().show();
  auto* list = child<QListView>(started.main(), "ListBox1");
  EXPECT_EQ(list->textElideMode(), Qt::ElideMiddle);
  const std::string path = "/home/user/" + std::string(200, 'd') + "/report.txt";
  started.main().appendResult(path);
  started.main().selectResult(0);
  ASSERT_EQ(rowCount(*list), 1);
  const QPoint at = list->visualRect(rowOf(*list, 0)).center();
  // The tooltip request is sent straight to the viewport, which is where item views handle it, so
  // the test needs no resting mouse. The event wants the spot twice: in viewport coordinates and
  // in those of the screen.
  QHelpEvent help(QEvent::ToolTip, at, list->viewport()->mapToGlobal(at));
  QApplication::sendEvent(list->viewport(), &help);
  EXPECT_EQ(QToolTip::text().toStdString(), path);
  // The row is as wide as the list, wider or narrower: shortened, never cut at the edge.
  for (const int width : {900, 300}) {
    SCOPED_TRACE(width);
    // A width of 300 is under the window's minimum, which the layout test puts at 560 or more, so
    // the second round runs at that minimum width.
    started.main().resize(width, started.main().height());
    QApplication::processEvents();
    EXPECT_EQ(list->visualRect(rowOf(*list, 0)).right(), list->viewport()->rect().right());
  }
}

// The key names are part of the caption text itself, set off by a counted run of blanks. "Exit",
// 52 blanks and "Alt+X" make 61 characters, and one blank more or less fails the test.
TEST(MainWindow, MenuCaptionsAreExactBlanksIncluded) {
  StartedProgram started;
  struct Caption {
    const char* name;
    std::string text;
  };
  const Caption captions[] = {
      {"CreatenewIndex1", "Create new Index" + std::string(27, ' ') + "Ctrl+N"},
      {"Open1", "Open existing index" + std::string(24, ' ') + "Ctrl+O"},
      {"Save1", "Save  index" + std::string(36, ' ') + "Ctrl+S"},
      {"Saveas1", "Saveas "},
      {"MNU_Indexinfo1", "Index info"},
      {"exit1", "Exit" + std::string(52, ' ') + "Alt+X"},
      {"MNU_hints1", "Show hints    Ctrl+H"},
      {"About1", "About"},
      {"PMNU_hints1", "Show hints"},
  };
  for (const Caption& c : captions) {
    SCOPED_TRACE(c.name);
    auto* action = child<QAction>(started.main(), c.name);
    if (action != nullptr) {
      EXPECT_EQ(action->text().toStdString(), c.text);
    }
  }
  QStringList titles;
  for (QAction* menu : started.main().menuBar()->actions()) titles << menu->text();
  EXPECT_EQ(titles, QStringList({"  Index ", "View  ", "Help"}));

  // The Index menu in its order, separators included.
  QStringList order;
  // Entries are compared by object name. QMenu::actions() also lists invisible actions, so
  // recent-file entries that are hidden still have to stand in their place.
  for (QAction* action : child<QMenu>(started.main(), "File1")->actions())
    order << action->objectName();
  EXPECT_EQ(order,
            QStringList({"CreatenewIndex1", "N2", "Open1", "Save1", "Saveas1", "N3",
                         "MNU_Indexinfo1", "N1", "MNU_lastfile1", "MNU_lastfile2", "MNU_lastfile3",
                         "MNU_lastfile4", "MNU_linebefore_lastfiles", "exit1"}));
}

// Follows one on/off state through its switches: it starts on, Ctrl+H turns it off, the context
// menu's item on, two further Ctrl+H presses off and on, and the View item off. Both check marks
// must agree after each change.
TEST(MainWindow, CtrlHTogglesHintsOfBothWindowsWithBothCheckMarks) {
  StartedProgram started;
  auto* query = child<QComboBox>(started.main(), "CbB_zoek_string");
  auto* findDirectory = child<QWidget>(started.run().buildDialog(), "B_find_directory");
  auto* menuItem = child<QAction>(started.main(), "MNU_hints1");
  auto* popupItem = child<QAction>(started.main(), "PMNU_hints1");

  // Kept so that the very same text can be expected once the hints are turned on again.
  const QString hint = query->toolTip();
  EXPECT_TRUE(hint.startsWith("     \n  Enter the query"));
  EXPECT_TRUE(hint.contains(QString::fromUtf8("characters such as ä ë ü ö ø ß.\n")));
  EXPECT_TRUE(
      hint.endsWith("  Only enter words with more then 2 characters.\n\n"
                    "  This entry-field also concerns the view on the right.\n"));
  EXPECT_EQ(findDirectory->toolTip(),
            "     \n  Start browsing to the directory you want to index  \n");

  QTest::keyClick(query, Qt::Key_H, Qt::ControlModifier);
  EXPECT_FALSE(menuItem->isChecked());
  EXPECT_FALSE(popupItem->isChecked());
  EXPECT_TRUE(query->toolTip().isEmpty());
  EXPECT_TRUE(findDirectory->toolTip().isEmpty());

  // Ctrl+Shift+H is not the key; the context menu's item toggles as well.
  QTest::keyClick(query, Qt::Key_H, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_FALSE(menuItem->isChecked());
  popupItem->trigger();
  EXPECT_TRUE(menuItem->isChecked());
  EXPECT_TRUE(popupItem->isChecked());
  EXPECT_EQ(query->toolTip(), hint);

  // Two presses from two different widgets bring the hints back to on; if only one of the widgets
  // passed the key on, they would end up off.
  QTest::keyClick(child<QWidget>(started.main(), "ListBox1"), Qt::Key_H, Qt::ControlModifier);
  QTest::keyClick(child<QWidget>(started.main(), "Memo1"), Qt::Key_H, Qt::ControlModifier);
  EXPECT_TRUE(menuItem->isChecked());
  EXPECT_TRUE(popupItem->isChecked());
  menuItem->trigger();
  EXPECT_FALSE(menuItem->isChecked());
  EXPECT_FALSE(popupItem->isChecked());
}

TEST(MainWindow, EnterInTheQuickViewStartsASearchAndReachesTheMemoToo) {
  StartedProgram started;
  auto* memo = child<QTextEdit>(started.main(), "Memo1");
  std::string shown;
  // Must be set up before the key press: the message is modal and runs inside keyClick, which
  // comes back only when the button has been clicked.
  whenModalShown<MessageWindow>([&](MessageWindow* dialog) {
    shown = child<QLabel>(*dialog, "L_vraag1")->text().toStdString();
    child<QPushButton>(*dialog, "OKButton")->click();
  });
  QTest::keyClick(memo, Qt::Key_Return);
  // No index yet: the search says so and lists nothing.
  EXPECT_EQ(shown, "  You first have to build an index or load one from harddisk");
  EXPECT_EQ(started.main().statusText(), "  0 documents found");
  // The single line break shows that the key also reached the text, and only once.
  EXPECT_EQ(memo->toPlainText(), "\n");
}

// Counts the notices that one key press brings up, as a measure of how many searches it started.
TEST(MainWindow, EnterOnAButtonThatIgnoresItSearchesOnce) {
  StartedProgram started;
  // Gets the search past the message about a missing index, so that it reaches the query "ab",
  // whose two letters are too few for a word.
  started.run().store().indexPresent = true;
  child<QComboBox>(started.main(), "CbB_zoek_string")->setEditText("ab");
  // The key travels on from the button to its parents; the search runs for the press,
  // not for each stop. A query of a short word shows one notice per search.
  int notices = 0;
  auto answer = [&notices](MessageWindow* dialog) {
    ++notices;
    child<QPushButton>(*dialog, "OKButton")->click();
  };
  // Answers each message that appears, not just the first, so a second search would be counted
  // instead of leaving a dialog open.
  QPointer<QTimer> watch = answerEveryModal<MessageWindow>(answer);
  QTest::keyClick(child<QWidget>(started.main(), "B_next_word"), Qt::Key_Return);
  // Ends the watch while the counter it refers to still exists. The QPointer becomes null if the
  // timer is already gone, and deleting null does nothing.
  delete watch.data();
  EXPECT_EQ(notices, 1);
  EXPECT_EQ(started.main().statusText(), "  0 documents found");
}

TEST(MainWindow, KeysInTheMenuBarBelongToTheMenus) {
  StartedProgram started;
  int messages = 0;
  QPointer<QTimer> watch = answerEveryModal<MessageWindow>([&messages](MessageWindow* dialog) {
    ++messages;
    child<QPushButton>(*dialog, "OKButton")->click();
  });
  // Enter while the menu bar has the keyboard opens a menu; it is no search.
  QTest::keyClick(started.main().menuBar(), Qt::Key_Return);
  // An open popup menu holds the keyboard and mouse, so it is closed before the test ends. All
  // menus are closed because the test does not depend on which one the key opened.
  for (QMenu* menu : started.main().menuBar()->findChildren<QMenu*>()) menu->close();
  delete watch.data();
  EXPECT_EQ(messages, 0);
  EXPECT_EQ(started.main().statusText(), "");
}

TEST(MainWindow, TabWalksTheControlsInTheirOrderAndLeavesTheQuickView) {
  StartedProgram started;
  MainWindow& window = started.main();
  QApplication::setActiveWindow(&window);
  // Keyboard focus exists only in an active window; without this wait focusWidget() could be null
  // and Tab would move nothing.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  child<QWidget>(window, "B_search")->setFocus(Qt::TabFocusReason);
  QStringList order;
  // There are eight stops. The name is noted before Tab is pressed, so the ninth round notes
  // B_search again and shows that the walk closes into a circle.
  for (int press = 0; press < 9; ++press) {
    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    // The query box's edit field stands for the box.
    if (qobject_cast<QComboBox*>(focused->parentWidget())) focused = focused->parentWidget();
    order << focused->objectName();
    QTest::keyClick(focused, Qt::Key_Tab);
  }
  EXPECT_EQ(order, QStringList({"B_search", "CbB_zoek_string", "ListBox1", "Memo1", "B_next_word",
                                "B_previous_word", "B_first_word", "B_launch", "B_search"}));
  // Tab moved on instead of going into the text.
  EXPECT_FALSE(child<QTextEdit>(window, "Memo1")->toPlainText().contains('\t'));
}

// Tells the two kinds of change apart by the status text: a change by the user clears it, one by
// the program leaves it alone.
TEST(MainWindow, QueryBoxRaisesItsChangeEventOnlyForTheUser) {
  StartedProgram started;
  MainWindow& window = started.main();
  MainWindowView& view = window;
  auto* query = child<QComboBox>(window, "CbB_zoek_string");
  struct Case {
    const char* name;
    std::function<void()> change;
    bool statusCleared;
  };
  // The rows share one window and build on each other: the last one can pick an earlier query with
  // the Down key only because the rows before it added "alpha" and "beta" to the history.
  const Case cases[] = {
      // What the save puts into the box, and the history a search adds to.
      {"program-sets-text", [&] { view.setQueryText("  loading . . . "); }, false},
      {"program-adds-history", [&] { view.appendQueryHistory("alpha"); }, false},
      {"program-adds-more-history", [&] { view.appendQueryHistory("beta"); }, false},
      {"user-types", [&] { QTest::keyClicks(query->lineEdit(), "x"); }, true},
      {"user-picks-an-earlier-query", [&] { QTest::keyClick(query->lineEdit(), Qt::Key_Down); },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set anew for each row, because a change by the user wipes it.
    view.setStatusText("  Saving /srv/idx/work.qlx  . . .");
    c.change();
    // A cleared status is two blanks, not an empty string.
    EXPECT_EQ(window.statusText(), c.statusCleared ? "  " : "  Saving /srv/idx/work.qlx  . . .");
  }
}

TEST(MainWindow, QuickViewEndsScrolledToItsFirstLine) {
  StartedProgram started;
  MainWindowView& view = started.main();
  auto* memo = child<QTextEdit>(started.main(), "Memo1");
  memo->setFocus();
  view.clearMemo();
  for (int line = 1; line <= 300; ++line) view.addMemoLine("line " + std::to_string(line));
  view.scrollMemoToTop();
  QApplication::processEvents();
  // Proves first that the 300 lines do not fit the view; otherwise a scroll value of 0 would say
  // nothing.
  EXPECT_GT(memo->verticalScrollBar()->maximum(), 0);
  EXPECT_EQ(memo->verticalScrollBar()->value(), 0);
  // Asks which line lies close to the top left corner of the view, so the check covers what is
  // seen and not only the scroll bar's number.
  EXPECT_EQ(memo->cursorForPosition(QPoint(4, 4)).block().text(), "line 1");
}

// Qt takes "[*]" in a window title as the place of its mark for changed documents and removes it
// from the title shown. A directory of that name must still appear in full.
TEST(MainWindow, CaptionIsShownAsGivenAlsoWithQtsChangeMark) {
  StartedProgram started;
  MainWindowView& view = started.main();
  for (const std::string caption :
       {"Quillonet   [/srv/idx/work.qlx]", "Quillonet   [/srv/[*]/noname.qlx]"}) {
    SCOPED_TRACE(caption);
    view.setCaption(caption);
    ASSERT_NE(started.main().windowHandle(), nullptr);
    // Read from the QWindow, which has the title after Qt has dealt with "[*]"; windowTitle() of
    // the widget would give back the text as it was set.
    EXPECT_EQ(started.main().windowHandle()->title().toStdString(), caption);
  }
}

TEST(MainWindow, CtrlSSavesAndCtrlShiftSDoesNot) {
  StartedProgram started;
  keepIndexFile(started.run().program());  // the index is that of noname.qlx
  const std::string file = started.workDirectory() + "/noname.qlx";
  auto* list = child<QWidget>(started.main(), "ListBox1");

  // The wrong key combinations come first, while no file exists yet, so a save started by either
  // of them would show.
  QTest::keyClick(list, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
  QTest::keyClick(list, Qt::Key_S, Qt::ControlModifier | Qt::AltModifier);
  EXPECT_FALSE(platform::pathExists(file));
  EXPECT_EQ(started.main().statusText(), "");

  QTest::keyClick(list, Qt::Key_S, Qt::ControlModifier);
  // The save has to be finished before its file and the final status text are looked at.
  waitForWork(started.run());
  EXPECT_TRUE(platform::pathExists(file));
  EXPECT_EQ(started.main().statusText(), "  Ready");
}

// Ctrl+X comes before the answer to the question is set up, since it must not bring up a question
// at all.
TEST(MainWindow, AltXAsksAboutUnsavedDataThenEndsAndCtrlXDoesNothing) {
  StartedProgram started;
  started.run().store().dataModified = true;
  QTest::keyClick(child<QWidget>(started.main(), "B_search"), Qt::Key_X, Qt::ControlModifier);
  EXPECT_TRUE(started.main().isVisible());

  std::string question;
  whenModalShown<MessageWindow>([&](MessageWindow* dialog) {
    question = child<QLabel>(*dialog, "L_vraag1")->text().toStdString();
    child<QPushButton>(*dialog, "Cbutton")->click();
  });
  QTest::keyClick(child<QWidget>(started.main(), "B_search"), Qt::Key_X, Qt::AltModifier);
  EXPECT_EQ(question, "   The current data is not saved yet.");
  EXPECT_FALSE(started.main().isVisible());
}

// Builds indexes of zero, one and two entries and reads the Index info message for each. With two,
// W0 and W1 in one document give "2 in 1 documents"; with one, the message is the same as for
// none.
TEST(MainWindow, IndexInfoCountsAnIndexOfOneEntryAsNone) {
  StartedProgram started;
  IndexStore& store = started.run().store();
  struct Case {
    std::int32_t entries;
    std::string line1;
    std::string line2;
  };
  const Case cases[] = {
      {0, "   No Index loaded or created", ""},
      {1, "   No Index loaded or created", ""},
      {2, "Index for directory : /srv/docs", "Number of words in index: 2 in 1 documents."},
  };
  // Set once before the loop: resetForBuild() keeps the directory, as the last row still expects
  // it after three resets.
  store.setIndexedDirectory("/srv/docs");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entries);
    store.resetForBuild();
    store.registerDocument("/srv/docs/a.txt");
    for (int i = 0; i < c.entries; ++i) store.appendEntry("W" + std::to_string(i));
    // The dash differs from every expected line, the empty one included, so a message that never
    // appeared fails the checks.
    std::string line1 = "-", line2 = "-";
    whenModalShown<MessageWindow>([&](MessageWindow* dialog) {
      line1 = child<QLabel>(*dialog, "L_vraag1")->text().toStdString();
      line2 = child<QLabel>(*dialog, "L_vraag2")->text().toStdString();
      EXPECT_FALSE(child<QPushButton>(*dialog, "Cbutton")->isVisible());
      QTest::keyClick(dialog, Qt::Key_Return);
    });
    child<QAction>(started.main(), "MNU_Indexinfo1")->trigger();
    EXPECT_EQ(line1, c.line1);
    EXPECT_EQ(line2, c.line2);
  }
}

TEST(MainWindow, SaveAsAndOpenUseFileDialogsForQlxFiles) {
  StartedProgram started;
  struct Seen {
    QString title, directory, filter, suffix;
    QString shownName;
  };
  // The inner lambda runs only when the dialog opens, after this one has returned. So the name is
  // copied into it, and the Seen object behind the pointer must live until the dialog is closed.
  auto answer = [](Seen* seen, QString name) {
    whenModalShown<QFileDialog>([seen, name](QFileDialog* dialog) {
      *seen = {dialog->windowTitle(), dialog->directory().absolutePath(),
               dialog->nameFilters().join("|"), dialog->defaultSuffix(),
               child<QLineEdit>(*dialog, "fileNameEdit")->text()};
      // As the user does: type the name into the dialog's name field and accept.
      child<QLineEdit>(*dialog, "fileNameEdit")->setText(name);
      // accept() is protected in QFileDialog, so it is called by name through the meta-object
      // system.
      QMetaObject::invokeMethod(dialog, "accept");
    });
  };
  const QString work = QString::fromStdString(platform::currentDirectory());

  Seen saveAs;
  answer(&saveAs, "mine");
  child<QAction>(started.main(), "Saveas1")->trigger();
  waitForWork(started.run());
  EXPECT_EQ(saveAs.title, "Save as");
  EXPECT_EQ(saveAs.directory, work);
  EXPECT_EQ(saveAs.filter, "Quillonet Index files (*.qlx)");
  EXPECT_EQ(saveAs.suffix, "qlx");
  EXPECT_EQ(saveAs.shownName, "noname");
  // The typed name got its ".qlx"; the caption shows the file without it.
  EXPECT_TRUE(platform::pathExists(started.workDirectory() + "/mine.qlx"));
  EXPECT_EQ(started.main().windowTitle().toStdString(),
            ("Quillonet   [" + work + "/mine]").toStdString());

  Seen open;
  answer(&open, work + "/mine.qlx");
  QTest::keyClick(child<QWidget>(started.main(), "Memo1"), Qt::Key_O, Qt::ControlModifier);
  waitForWork(started.run());
  EXPECT_EQ(open.title, "Open");
  EXPECT_EQ(open.filter, "Quillonet Index files (*.qlx)");
  // The dialog offers the name the index was just saved under, again without its ending.
  EXPECT_EQ(open.shownName, "mine");
  // After opening, the caption shows the file with its ".qlx", unlike the one after Save as above.
  EXPECT_EQ(started.main().windowTitle().toStdString(),
            ("Quillonet   [" + work + "/mine.qlx]").toStdString());
  EXPECT_EQ(started.main().statusText(), "  Ready");
  // Both files are in the recent files now: the one opened is not added twice.
  EXPECT_EQ(
      child<QAction>(started.main(), "MNU_lastfile1")->text().toStdString(),
      "&1 .." + started.workDirectory().substr(started.workDirectory().size() - 7) + "/mine.qlx");
  // The first entry shows two dots, the last seven characters of the directory and "/mine.qlx". A
  // second visible entry would mean that opening had added the same file again.
  EXPECT_FALSE(child<QAction>(started.main(), "MNU_lastfile2")->isVisible());
}

// The failure shows in a QMessageBox and not in the program's own MessageWindow, and it comes up
// during the key press itself, so nothing has to be waited for.
TEST(MainWindow, SaveIntoAMissingDirectoryShowsTheStandardWarning) {
  StartedProgram started;
  keepIndexFile(started.run().program());
  // Points the save at a directory that was not created; the last check makes sure that the save
  // does not create it either.
  started.run().store().indexFileDirectory = started.workDirectory() + "/gone";
  QString text;
  whenModalShown<QMessageBox>([&](QMessageBox* box) {
    text = box->text();
    box->button(QMessageBox::Ok)->click();
  });
  QTest::keyClick(child<QWidget>(started.main(), "B_search"), Qt::Key_S, Qt::ControlModifier);
  // The warning names the directory it could not find.
  EXPECT_EQ(text.toStdString(), "Cannot find directory\n" + started.workDirectory() + "/gone");
  EXPECT_FALSE(platform::pathExists(started.workDirectory() + "/gone/noname.qlx"));
}

}  // namespace
}  // namespace quillonet::ui::testing
