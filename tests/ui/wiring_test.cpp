// The wiring that nothing else guards, each through the real forms: a test here fails
// when its signal, handler or step of the start-up is left out.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QFileDialog>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QUrl>
#include <filesystem>

#include "app/daily_rebuild.h"
#include "app/index_file_in_use.h"
#include "app/index_load_and_save.h"
#include "persistence/index_file.h"
#include "platform/qt_clock.h"
#include "support/message_catalogue.h"
#include "ui/about_dialog.h"
#include "ui/text_convert.h"
#include "ui_testing.h"

namespace quillonet::ui::testing {
namespace {

// An index of the two documents of `work`/Docs, saved as `work`/docs.qlx.
std::string savedIndex(const quillonet::testing::TempDir& work) {
  work.write("Docs/a.txt", "elephant giraffe");
  work.write("Docs/b.txt", "elephant zebra");
  // This program ends with the function, before the caller starts its own. The index outlives it
  // because it is saved in the caller's directory, not in the builder's.
  StartedProgram builder;
  builder.run().store().setIndexedDirectory(work.file("Docs"));
  EXPECT_TRUE(buildAndWait(builder.run()));
  const std::string path = work.file("docs.qlx");
  EXPECT_TRUE(saveIndexFile(builder.run().program(), builder.run().views(), path));
  return path;
}

// The constructor waits for the load by default, so the store and the title can be checked at
// once. Both saved documents contain "elephant", hence two rows for the search.
TEST(Wiring, AnIndexFileOnTheCommandLineIsLoadedAndPresent) {
  const quillonet::testing::TempDir work;
  const std::string index = savedIndex(work);
  StartedProgram started({index});
  EXPECT_TRUE(started.run().store().indexPresent);
  EXPECT_EQ(started.main().windowTitle().toStdString(), "Quillonet   [" + index + "]");
  started.main().setQueryText("elephant");
  QTest::mouseClick(child<QPushButton>(started.main(), "B_search"), Qt::LeftButton);
  EXPECT_EQ(rowCount(*child<QListView>(started.main(), "ListBox1")), 2);
}

TEST(Wiring, Timer1RunsTheDailyRebuildWhichBuildsAndSaves) {
  StartedProgram started;
  started.work().write("Docs/a.txt", "elephant");
  IndexStore& store = started.run().store();
  store.setIndexedDirectory(started.work().file("Docs"));
  store.indexFileDirectory = started.work().path();
  store.indexFileName = "daily";
  keepIndexFile(started.run().program());  // daily.qlx holds the index of Docs
  store.autoBuildEnabled = true;
  // The current minute is set as the rebuild time, so a tick of the timer finds the rebuild due
  // without a long wait.
  store.autoBuildTime = clockMinuteText(toCp1252(platform::longTimeText())).view();
  const std::string saved = started.work().file("daily.qlx");
  // The interval is shortened last, when directory, file name and time are in place, so that a
  // quick tick does not meet a half-set store.
  started.run().dailyRebuildDialog().setTimerInterval(30);
  // The file is whole once the rebuild has saved it; the timer is off for a minute then.
  EXPECT_TRUE(QTest::qWaitFor([&] { return std::filesystem::exists(saved); }, 10000));
  waitForWork(started.run());
  store.autoBuildEnabled = false;
  EXPECT_EQ(store.documentCount(), 1);
}

TEST(Wiring, OpenClearsTheResultListAndTheQuickView) {
  StartedProgram started;
  started.main().appendResult("/docs/a.txt");
  started.main().addMemoLine("shown text");
  started.main().selectResult(0);
  // The user cancels the file dialog here, so the checks below show that list and quick view are
  // emptied even when no other index is chosen.
  whenModalShown<QFileDialog>([](QFileDialog* files) { files->reject(); });
  QTest::keyClick(child<QWidget>(started.main(), "CbB_zoek_string"), Qt::Key_O,
                  Qt::ControlModifier);
  EXPECT_EQ(rowCount(*child<QListView>(started.main(), "ListBox1")), 0);
  EXPECT_TRUE(child<QTextEdit>(started.main(), "Memo1")->toPlainText().isEmpty());
}

TEST(Wiring, AllElevenHintTextsComeAndGoWithTheSwitch) {
  StartedProgram started;
  struct Hinted {
    QWidget* window;
    const char* control;
  };
  QWidget* main = &started.main();
  QWidget* build = &started.run().buildDialog();
  const Hinted controls[] = {
      {main, "CbB_zoek_string"}, {main, "ListBox1"},          {main, "Memo1"},
      {main, "B_next_word"},     {main, "B_previous_word"},   {main, "B_first_word"},
      {main, "B_launch"},        {build, "B_find_directory"}, {build, "B_buildindex"},
      {build, "B_advanced"},     {build, "B_Close"},
  };
  // On, off and on again, so the switch is seen working in both directions whatever state the
  // program starts in. It is set on the main window only, yet the four controls of the build
  // dialog have to follow.
  for (const bool on : {true, false, true}) {
    started.main().setHintsShown(on);
    for (const Hinted& h : controls) {
      SCOPED_TRACE(std::string(h.control) + (on ? " on" : " off"));
      EXPECT_EQ(child<QWidget>(*h.window, h.control)->toolTip().isEmpty(), !on);
    }
  }
}

TEST(Wiring, AKeyWithAMouseButtonHeldDoesNothing) {
  StartedProgram started;
  keepIndexFile(started.run().program());
  started.run().store().dataModified = true;
  const std::string noname = started.work().file("noname.qlx");
  QWidget* box = child<QWidget>(started.main(), "CbB_zoek_string");
  QTest::mousePress(box, Qt::LeftButton);
  QTest::keyClick(box, Qt::Key_S, Qt::ControlModifier);
  QTest::mouseRelease(box, Qt::LeftButton);
  // No file proves little alone, as a dead shortcut would give the same. The same key, pressed
  // again after the button is released, has to create noname.qlx.
  EXPECT_FALSE(std::filesystem::exists(noname));
  QTest::keyClick(box, Qt::Key_S, Qt::ControlModifier);
  waitForWork(started.run());
  EXPECT_TRUE(std::filesystem::exists(noname));
}

// The desktop's opener of files, stood in for: records each file it is asked to open.
class FileOpener : public QObject {
  Q_OBJECT

 public:
  QStringList opened;

 public slots:
  // Qt calls this slot by its name through the meta-object, so the name has to match the one given
  // to setUrlHandler. toLocalFile returns a plain path, which keeps the space in "second
  // report.odt" comparable.
  void open(const QUrl& url) { opened << url.toLocalFile(); }
};

TEST(Wiring, LaunchOpensTheSelectedDocumentOrSaysThatNothingOpensIt) {
  for (const bool desktopOpensFiles : {true, false}) {
    SCOPED_TRACE(desktopOpensFiles ? "opener" : "no opener");
    StartedProgram started;
    started.main().appendResult("/docs/first.txt");
    started.main().appendResult("/docs/second report.odt");
    // Rows count from 0, so this is the second document; opening the first one instead would fail
    // the comparison.
    started.main().selectResult(1);
    FileOpener opener;
    if (desktopOpensFiles) QDesktopServices::setUrlHandler("file", &opener, "open");
    QString message;
    // whenModalShown would fail the test if no window came, and with an opener none should. This
    // watch stays silent in that case, but it runs until it is deleted.
    auto watch = answerEveryModal<MessageWindow>([&](MessageWindow* dialog) {
      message = child<QLabel>(*dialog, "L_vraag1")->text() + " " +
                child<QLabel>(*dialog, "L_vraag2")->text();
      QTest::mouseClick(child<QPushButton>(*dialog, "OKButton"), Qt::LeftButton);
    });
    QTest::mouseClick(child<QPushButton>(started.main(), "B_launch"), Qt::LeftButton);
    // The watch writes to the local message and the handler points to the local opener, so both
    // are removed before this pass ends.
    delete watch;
    QDesktopServices::unsetUrlHandler("file");
    if (desktopOpensFiles) {
      EXPECT_EQ(opener.opened, QStringList{"/docs/second report.odt"});
      EXPECT_TRUE(message.isEmpty()) << message.toStdString();
    } else {
      EXPECT_EQ(message, "  No application opens this document: /docs/second report.odt");
    }
  }
}

TEST(Wiring, AMessageWhileTheMessageDialogIsUpIsAnsweredOkAndShowsNothing) {
  StartedProgram started;
  MessageWindow& dialog = started.run().messageWindow();
  QString firstText, textDuringSecondUse;
  // Starts as a value other than the expected one, so the Ok checked below can only come from the
  // nested call.
  DialogResult second = DialogResult::Second;
  auto watch = whenModalShown<MessageWindow>([&](MessageWindow* shown) {
    firstText = child<QLabel>(*shown, "L_vraag1")->text();
    // A second use while the first waits: answered at once, the first one left as it is.
    second = dialog.show(messages::notFoundInIndex());
    textDuringSecondUse = child<QLabel>(*shown, "L_vraag1")->text();
    QTest::mouseClick(child<QPushButton>(*shown, "Cbutton"), Qt::LeftButton);
  });
  // Returns only after the watch has clicked Cbutton, which gives Second. The Ok of the nested
  // call must not replace that result.
  const DialogResult first = dialog.show(messages::saveFirstQuestion());
  EXPECT_EQ(second, DialogResult::Ok);
  EXPECT_EQ(firstText, "   The current data is not saved yet.");
  EXPECT_EQ(textDuringSecondUse, firstText);
  EXPECT_EQ(first, DialogResult::Second);
  EXPECT_FALSE(dialog.isVisible());
}

TEST(Wiring, AboutShowsTheAboutBoxWhichItsOkButtonCloses) {
  StartedProgram started;
  AboutDialog& about = started.run().aboutDialog();
  bool shown = false;
  whenModalShown<AboutDialog>([&shown](AboutDialog* box) {
    shown = true;
    QTest::mouseClick(child<QPushButton>(*box, "Button1"), Qt::LeftButton);
    // An OK button left unconnected would keep the box up: it is closed here instead.
    QTimer::singleShot(2000, box, [box] {
      if (!box->isVisible()) return;
      ADD_FAILURE() << "OK did not close the about box";
      box->done(0);
    });
  });
  child<QAction>(started.main(), "About1")->trigger();
  EXPECT_TRUE(shown);
  EXPECT_FALSE(about.isVisible());
  // OK gives 1, QDialog's Accepted, while the fallback closes with 0, so the result tells the two
  // ways of closing apart.
  EXPECT_EQ(about.result(), 1);
}

TEST(Wiring, TheWindowsContextMenuSwitchesTheHints) {
  StartedProgram started;
  QWidget* list = child<QWidget>(started.main(), "ListBox1");
  // Each pass triggers the switch once. The order off, then on therefore relies on the hints being
  // shown at the start.
  for (const bool on : {false, true}) {
    SCOPED_TRACE(on ? "on" : "off");
    bool shown = false;
    // A menu is a popup, not a modal window, so whenModal would not find it and the test polls
    // activePopupWidget itself.
    auto* watch = new QTimer;
    watch->setInterval(10);
    QObject::connect(watch, &QTimer::timeout, [&shown, watch, &started] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (menu == nullptr) return;
      watch->stop();
      shown = menu->objectName() == "PopupMenu1";
      // Triggering the action directly does not close the menu, so it is closed in the next step.
      child<QAction>(started.main(), "PMNU_hints1")->trigger();
      menu->close();
    });
    watch->start();
    // Closes whatever popup is still up after 5 seconds, so a wrong menu cannot hold the test. The
    // watch is the context: deleting it also cancels this call.
    QTimer::singleShot(5000, watch, [watch] {
      if (auto* menu = QApplication::activePopupWidget()) menu->close();
      watch->stop();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5),
                            list->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(list, &event);
    // The watch refers to the local shown of this pass, so it has to go before the next one
    // begins.
    delete watch;
    EXPECT_TRUE(shown) << "the context menu came up";
    EXPECT_EQ(child<QAction>(started.main(), "PMNU_hints1")->isChecked(), on);
    EXPECT_EQ(list->toolTip().isEmpty(), !on);
  }
}

}  // namespace
}  // namespace quillonet::ui::testing

#include "wiring_test.moc"
