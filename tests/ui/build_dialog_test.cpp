// The build-index dialog: its states from opening to a finished build, the directory
// choice, and its activation after the daily rebuild dialog closes; and the whole way
// from a new index to a document in the quick view.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <filesystem>
#include <functional>

#include "platform/file_system.h"
#include "testing/failing_reads.h"
#include "testing/hostile_pdf.h"
#include "ui/build_report_dialog.h"
#include "ui/elided_label.h"
#include "ui_testing.h"

namespace quillonet::ui::testing {
namespace {

// Which of the dialog's controls are shown, and whether "Build index" is enabled.
std::string stateOf(const BuildDialog& dialog) {
  std::string state;
  // The names come out in the order of this list, not of the layout, so the expected texts in the
  // tests must keep the same order.
  for (const char* name :
       {"B_find_directory", "L_gevonden_directorie", "CB_inclusief_subdirs", "B_buildindex",
        "L_aantal_gescande_files", "L_aantal_woorden_in_index", "B_advanced", "B_Close"}) {
    auto* widget = child<QWidget>(dialog, name);
    if (widget != nullptr && widget->isVisible()) state += std::string(name) + " ";
  }
  state += child<QWidget>(dialog, "B_buildindex")->isEnabled() ? "enabled" : "disabled";
  return state;
}

// Types `text` as key presses carrying each character (QTest knows only ASCII keys).
void typeText(QWidget* widget, const QString& text) {
  // The loop goes through UTF-16 units, one press and release for each. sendEvent delivers at
  // once, so the characters arrive in order and are in the widget when the function returns.
  for (const QChar character : text) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(character));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(character));
    QApplication::sendEvent(widget, &press);
    QApplication::sendEvent(widget, &release);
  }
}

// Calls `act` on the window's thread once a read of the blocked file waits, then lets the
// read go on.
void whenBlocked(quillonet::testing::BlockedReads& blocked, QObject* context,
                 std::function<void()> act) {
  // The timer belongs to `context` and dies with it if no read ever waits. It fires only while the
  // window's event loop runs, as it does during clickBuildIndex. `blocked` is held by reference
  // and must outlive the timer.
  auto* poll = new QTimer(context);
  QObject::connect(poll, &QTimer::timeout, [poll, &blocked, act = std::move(act)] {
    if (!blocked.readWaiting()) return;
    // Stopped before `act`, because a click or a close in `act` may run the event loop again and a
    // second timeout would repeat it. deleteLater is used since the timer is still inside its own
    // signal.
    poll->stop();
    poll->deleteLater();
    act();
    // Released only after `act`, so the build is sure to be still waiting for the document while
    // `act` looks at the dialog or stops it.
    blocked.release();
  });
  poll->start(5);
}

// The state before a directory is chosen: no directory label, no subdirectories box, no counts,
// and "Build index" disabled.
const std::string kFresh = "B_find_directory B_buildindex B_advanced B_Close disabled";

// Only arranges the answer to the next directory dialog, so it has to be called before the click
// that shows one. `startedIn`, when given, must live until that dialog has come up.
void chooseDirectory(const std::string& directory, std::string* startedIn = nullptr) {
  whenModalShown<QFileDialog>([directory, startedIn](QFileDialog* dialog) {
    // Read before setDirectory below, which would overwrite the place the dialog opened in.
    if (startedIn) *startedIn = dialog->directory().absolutePath().toStdString();
    // As the user does: browse into the directory and choose it.
    dialog->setDirectory(QString::fromStdString(directory));
    QMetaObject::invokeMethod(dialog, "accept");
  });
}

// Three documents, one of them in a subdirectory, with names in mixed case.
std::string writeDocuments(const quillonet::testing::TempDir& work) {
  work.write("Docs/Alpha.txt", "Quillonet indexes every word here: elephant giraffe");
  // The bytes DF and F6 are ß and ö in a single-byte Western encoding, not UTF-8. The literals are
  // split after each because a following "e" would be read as one more hex digit of the escape.
  work.write("Docs/beta.TXT",
             "Stra\xDF"
             "e und Gr\xF6\xDF"
             "e, elephant again");
  work.write("Docs/Sub/gamma.txt", "a zebra stands by the giraffe");
  // Holds a word the other documents have too, so it would raise both the document count and the
  // hits for "elephant" if it were indexed.
  work.write("Docs/ignored.bin", "elephant");
  return work.file("Docs");
}

// Takes the dialog's state four times: at opening, after the directory is chosen, after the build,
// and after the daily rebuild dialog has closed. The checks follow once the modal dialog is gone.
TEST(BuildDialog, FromOpeningToABuiltIndex) {
  StartedProgram started;
  const std::string documents = writeDocuments(started.work());
  const IndexStore& store = started.run().store();
  std::vector<std::string> states;
  std::string startedIn;
  std::string directoryLabel, scanned, words, status;
  bool subdirectoriesChecked = false;
  std::string duringBuild, closeAfterBuild;
  QString focusedAfterBuild;

  // The handler is only set up here; it runs when Ctrl+N below shows the dialog, and the locals it
  // fills are complete when that key click returns.
  whenModalShown<BuildDialog>([&](BuildDialog* shown) {
    states.push_back(stateOf(*shown));
    chooseDirectory(documents, &startedIn);
    QTest::mouseClick(child<QPushButton>(*shown, "B_find_directory"), Qt::LeftButton);
    states.push_back(stateOf(*shown));
    directoryLabel = child<QLabel>(*shown, "L_gevonden_directorie")->text().toStdString();
    subdirectoriesChecked = child<QCheckBox>(*shown, "CB_inclusief_subdirs")->isChecked();

    // At the build's first painting: Close is its Stop, the other buttons wait.
    QTimer::singleShot(0, shown, [&, shown] {
      // The caption is followed by the name of each of the four controls that is still enabled, so
      // the plain text "Stop" expected below also proves that all four are disabled.
      duringBuild = child<QPushButton>(*shown, "B_Close")->text().toStdString();
      for (const char* name :
           {"B_find_directory", "CB_inclusief_subdirs", "B_buildindex", "B_advanced"})
        if (child<QWidget>(*shown, name)->isEnabled()) duringBuild += std::string(" ") + name;
    });
    clickBuildIndex(*shown);
    states.push_back(stateOf(*shown));
    closeAfterBuild = child<QPushButton>(*shown, "B_Close")->text().toStdString();
    // focusWidget() is null when nothing has the focus; the empty name then fails the check
    // instead of ending the test program.
    focusedAfterBuild = shown->focusWidget() ? shown->focusWidget()->objectName() : QString();
    scanned = child<QLabel>(*shown, "L_aantal_gescande_files")->text().toStdString();
    words = child<QLabel>(*shown, "L_aantal_woorden_in_index")->text().toStdString();
    status = shown->statusText().toStdString();
    EXPECT_TRUE(child<QWidget>(*shown, "B_Close")->isEnabled());

    // The daily rebuild dialog on top: when it closes, this dialog is fresh again.
    whenModalShown<DailyRebuildDialog>(
        [](DailyRebuildDialog* timer) { child<QPushButton>(*timer, "Button1")->click(); });
    // The click returns only when the daily rebuild dialog has been closed again, so the state
    // read next is the one after the new activation.
    QTest::mouseClick(child<QPushButton>(*shown, "B_advanced"), Qt::LeftButton);
    states.push_back(stateOf(*shown));
    QTest::mouseClick(child<QPushButton>(*shown, "B_Close"), Qt::LeftButton);
  });
  // "Create new Index" (Ctrl+N) shows the dialog.
  QTest::keyClick(child<QWidget>(started.main(), "CbB_zoek_string"), Qt::Key_N,
                  Qt::ControlModifier);

  ASSERT_EQ(states.size(), 4u);
  EXPECT_EQ(states[0], kFresh);
  EXPECT_EQ(states[1],
            "B_find_directory L_gevonden_directorie CB_inclusief_subdirs B_buildindex "
            "B_advanced B_Close enabled");
  // After a build the two counts are shown and "Build index" is disabled, while the directory
  // stays in view.
  EXPECT_EQ(states[2],
            "B_find_directory L_gevonden_directorie CB_inclusief_subdirs B_buildindex "
            "L_aantal_gescande_files L_aantal_woorden_in_index B_advanced B_Close disabled");
  EXPECT_EQ(states[3], kFresh);
  EXPECT_EQ(duringBuild, "Stop");
  EXPECT_EQ(closeAfterBuild, "Close");
  EXPECT_EQ(focusedAfterBuild, "B_Close");
  // No directory was chosen before in this program, and the directory dialog is expected to open
  // in the home directory.
  EXPECT_EQ(startedIn, platform::homeDirectory());
  // The chosen directory keeps its case.
  EXPECT_EQ(directoryLabel, documents);
  EXPECT_EQ(store.indexedDirectory(), documents);
  EXPECT_TRUE(subdirectoriesChecked);

  // Alpha.txt, beta.TXT and Sub/gamma.txt: the ending counts in capitals too, the subdirectory is
  // walked, and ignored.bin is left out.
  EXPECT_EQ(store.documentCount(), 3);
  EXPECT_EQ(scanned, "Number of scanned files    : 3");
  EXPECT_EQ(words, "Number of words in index  : " + std::to_string(store.entryCount()));
  // Keeps the comparison above from passing with an empty index, where label and store would both
  // say 0.
  EXPECT_GT(store.entryCount(), 10);
  EXPECT_EQ(status, "  READY");
  EXPECT_EQ(started.main().statusText().toStdString(), "  New index created for " + documents);
}

TEST(BuildDialog, TheNameBoxsCompletionListGoesWithFindDirectory) {
  StartedProgram started;
  const std::string documents = started.work().mkdir("Documents");
  bool listShown = false;
  // Kept to look at the completers after the dialog has closed, which relies on the dialog object
  // still being alive then.
  QFileDialog* files = nullptr;
  whenModalShown<BuildDialog>([&](BuildDialog* shown) {
    whenModalShown<QFileDialog>([&](QFileDialog* dialog) {
      files = dialog;
      dialog->setDirectory(QString::fromStdString(started.work().path()));
      // Typed as the user does: the completion list comes up under the name box.
      auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
      ASSERT_NE(name, nullptr);
      QTest::keyClicks(name, "Docu");
      // The completer can be null, so it is tested before its popup. The wait runs the event loop,
      // which the list needs to come up, and gives up after three seconds.
      listShown = QTest::qWaitFor(
          [name] { return name->completer() && name->completer()->popup()->isVisible(); }, 3000);
      // The half-typed "Docu" is replaced by the full name, so that accepting chooses the
      // directory created above.
      name->setText("Documents");
      QMetaObject::invokeMethod(dialog, "accept");
    });
    QTest::mouseClick(child<QPushButton>(*shown, "B_find_directory"), Qt::LeftButton);
    shown->closeOrStop();
  });
  started.run().buildDialog().showModal();
  // Without this the loop at the end would prove nothing, as a list that never came up is hidden
  // anyway.
  ASSERT_TRUE(listShown);
  EXPECT_EQ(started.run().store().indexedDirectory(), documents);
  ASSERT_NE(files, nullptr);
  for (const QCompleter* completer : files->findChildren<QCompleter*>())
    EXPECT_FALSE(completer->popup()->isVisible());
}

TEST(BuildDialog, CancelEnablesBuildIndexAndKeepsTheDirectory) {
  StartedProgram started;
  BuildDialog& dialog = started.run().buildDialog();
  // Taken before the dialog opens, to compare with what the store holds after the directory dialog
  // was called off.
  const std::string before = started.run().store().indexedDirectory();
  std::string state;
  whenModalShown<BuildDialog>([&](BuildDialog* shown) {
    whenModalShown<QFileDialog>([](QFileDialog* files) { files->reject(); });
    QTest::mouseClick(child<QPushButton>(*shown, "B_find_directory"), Qt::LeftButton);
    state = stateOf(*shown);
    shown->closeOrStop();
  });
  dialog.showModal();
  // Differs from the fresh state in the last word only: the button is enabled although no
  // directory is shown.
  EXPECT_EQ(state, "B_find_directory B_buildindex B_advanced B_Close enabled");
  EXPECT_EQ(started.run().store().indexedDirectory(), before);
}

TEST(BuildDialog, EnterPressesTheButtonWithTheFocus) {
  StartedProgram started;
  QString focusedAtOpening;
  bool directoryDialogCame = false;
  std::string state;
  whenModalShown<BuildDialog>([&](BuildDialog* shown) {
    focusedAtOpening = shown->focusWidget() ? shown->focusWidget()->objectName() : QString();
    whenModalShown<QFileDialog>([&](QFileDialog* files) {
      directoryDialogCame = true;
      files->reject();
    });
    // The key goes to the widget that has the focus, not to a button picked by name. The press
    // returns after the directory dialog it opens has been rejected.
    QTest::keyClick(shown->focusWidget(), Qt::Key_Return);
    state = stateOf(*shown);
    shown->closeOrStop();
  });
  started.run().buildDialog().showModal();
  EXPECT_EQ(focusedAtOpening, "B_find_directory");
  EXPECT_TRUE(directoryDialogCame);
  // The same state as after Cancel by mouse, so Enter took the same way as a click.
  EXPECT_EQ(state, "B_find_directory B_buildindex B_advanced B_Close enabled");
}

TEST(BuildDialog, LongDirectoryIsShortenedInTheMiddleOnlyWhereItIsShown) {
  StartedProgram started;
  struct Case {
    const char* name;
    std::string directory;
    bool shortened;
  };
  // Four nested directories in one relative path, long enough that the label cannot show it whole;
  // mkdir creates those on the way.
  const std::string deep =
      "a-directory-with-a-rather-long-name/and-another-one-below-it/"
      "and-a-third-that-goes-on-and-on/the-end";
  const Case cases[] = {
      {"short", started.work().mkdir("short"), false},
      {"deep", started.work().mkdir(deep), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QString text, shown;
    whenModalShown<BuildDialog>([&](BuildDialog* dialog) {
      chooseDirectory(c.directory);
      QTest::mouseClick(child<QPushButton>(*dialog, "B_find_directory"), Qt::LeftButton);
      auto* label = child<ElidedLabel>(*dialog, "L_gevonden_directorie");
      // text() is the full path and shownText() what is painted. Both are taken while the dialog
      // is up, as the shortening belongs to the label as it is laid out.
      text = label->text();
      shown = label->shownText();
      dialog->closeOrStop();
    });
    started.run().buildDialog().showModal();
    EXPECT_EQ(text.toStdString(), c.directory);
    EXPECT_EQ(started.run().store().indexedDirectory(), c.directory);
    if (c.shortened) {
      // U+2026 is the ellipsis. With the first eight characters and the last directory still
      // there, the cut must lie in the middle.
      EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
      EXPECT_TRUE(shown.startsWith(text.left(8)));
      EXPECT_TRUE(shown.endsWith("/the-end"));
    } else {
      EXPECT_EQ(shown, text);
    }
  }
}

TEST(BuildDialog, RootDirectoryIsHeldAsTheEmptyText) {
  StartedProgram started;
  std::string label;
  whenModalShown<BuildDialog>([&](BuildDialog* shown) {
    chooseDirectory("/");
    QTest::mouseClick(child<QPushButton>(*shown, "B_find_directory"), Qt::LeftButton);
    label = child<QLabel>(*shown, "L_gevonden_directorie")->text().toStdString();
    shown->closeOrStop();
  });
  started.run().buildDialog().showModal();
  // The store keeps the root as "" while the label has to show "/". Code that reads
  // indexedDirectory() must therefore not take the empty text for a directory not chosen.
  EXPECT_EQ(started.run().store().indexedDirectory(), "");
  EXPECT_EQ(label, "/");
}

// "Create new Index" with the dialog driven as the user does: choose, build, close.
void createIndexOf(StartedProgram& started, const std::string& documents) {
  // Runs inside createIndex() below, which returns once the dialog is closed, so callers find the
  // finished index in the store.
  whenModalShown<BuildDialog>([documents](BuildDialog* shown) {
    chooseDirectory(documents);
    QTest::mouseClick(child<QPushButton>(*shown, "B_find_directory"), Qt::LeftButton);
    clickBuildIndex(*shown);
    QTest::mouseClick(child<QPushButton>(*shown, "B_Close"), Qt::LeftButton);
  });
  started.main().createIndex();
}

TEST(BuildDialog, NewIndexThenQueryWithUmlautsThenQuickView) {
  StartedProgram started;
  const std::string documents = writeDocuments(started.work());
  createIndexOf(started, documents);

  auto* query = child<QComboBox>(started.main(), "CbB_zoek_string");
  auto* list = child<QListView>(started.main(), "ListBox1");
  auto* memo = child<QPlainTextEdit>(started.main(), "Memo1");
  query->lineEdit()->clear();
  // Both words have to match: beta.TXT holds "Größe" and "elephant", while Alpha.txt has the
  // elephant only. The query is in small letters and the document's word is not, so case must not
  // count.
  typeText(query->lineEdit(), QString::fromUtf8("größe elep*"));
  // Typing has replaced the message of the finished build with a blank status.
  EXPECT_EQ(started.main().statusText(), "  ");
  QTest::keyClick(query->lineEdit(), Qt::Key_Return);
  EXPECT_EQ(started.main().statusText(), "  1 documents found");
  ASSERT_EQ(rowCount(*list), 1);
  EXPECT_EQ(rowText(*list, 0).toStdString(), documents + "/beta.TXT");
  // The query entered the history once.
  EXPECT_EQ(query->count(), 1);
  EXPECT_EQ(query->itemText(0), QString::fromUtf8("größe elep*"));

  const QRect row = list->visualRect(rowOf(*list, 0));
  // Item views take their mouse events on the viewport, and visualRect() gives its coordinates in
  // the viewport too.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
  EXPECT_TRUE(rowSelected(*list, 0));
  // The document is not in the memo as soon as the click returns, so the text is read only after
  // this wait.
  ASSERT_TRUE(waitForQuickView(started.main()));
  // The file's bytes DF and F6 must arrive as ß and ö, so this checks the decoding on the way to
  // the memo.
  EXPECT_TRUE(memo->toPlainText().contains(QString::fromUtf8("Straße und Größe")))
      << memo->toPlainText().toStdString();
  EXPECT_EQ(started.main().statusText().toStdString(), "   " + documents + "/beta.TXT");
}

TEST(BuildDialog, ArrowKeysInTheResultListShowTheDocumentTheyReach) {
  StartedProgram started;
  const std::string documents = writeDocuments(started.work());
  createIndexOf(started, documents);
  auto* query = child<QComboBox>(started.main(), "CbB_zoek_string");
  auto* list = child<QListView>(started.main(), "ListBox1");
  query->setEditText("elephant");
  started.main().search();
  // Alpha.txt and beta.TXT; ignored.bin holds the word as well but is not in the index.
  ASSERT_EQ(rowCount(*list), 2);

  list->setFocus();
  QTest::keyClick(list, Qt::Key_Down);
  // The second press ends on the last of the two rows. The expected path is read from that row, so
  // the test does not depend on the order in which the documents were found.
  QTest::keyClick(list, Qt::Key_Down);
  const QString second = rowText(*list, 1);
  EXPECT_TRUE(rowSelected(*list, 1));
  EXPECT_EQ(started.main().statusText(), "   " + second);
}

}  // namespace
}  // namespace quillonet::ui::testing

namespace quillonet::ui::testing {
namespace {

// What the user met in one build through the dialog.
struct BuildSeen {
  std::string state;  // the dialog's state after the build
  int messages = 0;   // message dialogs, each answered OK
  int reports = 0;    // build reports, each answered OK
  QString summary;    // of the last report
  QString list;       // of the last report
};

// Chooses `directory` in the build dialog and presses "Build index", answering every
// message dialog and build report that comes up.
BuildSeen buildThroughTheDialog(StartedProgram& started, const std::string& directory) {
  BuildSeen seen;
  // Both watches are set before the dialog opens, because messages and reports come up in the
  // middle of the build and would otherwise block it.
  auto messageWatch = answerEveryModal<MessageWindow>([&](MessageWindow* dialog) {
    ++seen.messages;
    QTest::mouseClick(child<QPushButton>(*dialog, "OKButton"), Qt::LeftButton);
  });
  auto reportWatch = answerEveryModal<BuildReportDialog>([&](BuildReportDialog* report) {
    ++seen.reports;
    seen.summary = child<QLabel>(*report, "L_summary")->text();
    seen.list = child<QPlainTextEdit>(*report, "M_problems")->toPlainText();
    QTest::mouseClick(child<QPushButton>(*report, "B_OK"), Qt::LeftButton);
  });
  whenModalShown<BuildDialog>([&](BuildDialog* shown) {
    chooseDirectory(directory);
    QTest::mouseClick(child<QPushButton>(*shown, "B_find_directory"), Qt::LeftButton);
    clickBuildIndex(*shown);
    // Read after the build has ended and its report, if one came, was answered; it shows whether
    // closing the report disturbed the dialog.
    seen.state = stateOf(*shown);
    QTest::mouseClick(child<QPushButton>(*shown, "B_Close"), Qt::LeftButton);
  });
  started.main().createIndex();
  // The handlers write into the local `seen`, so the watches must go before the function returns.
  delete messageWatch;
  delete reportWatch;
  return seen;
}

// The state after a finished build: directory and both counts shown, "Build index" disabled.
const std::string kBuilt =
    "B_find_directory L_gevonden_directorie CB_inclusief_subdirs B_buildindex "
    "L_aantal_gescande_files L_aantal_woorden_in_index B_advanced B_Close disabled";

TEST(BuildDialog, EntriesThatCannotBeIndexedGiveOneReportAtTheEnd) {
  StartedProgram started;
  started.work().write("Tree/good.txt", "elephant");
  // Links to a device are tried as documents and cannot be opened.
  for (int i = 0; i < 30; ++i)
    std::filesystem::create_symlink(
        "/dev/null", started.work().file("Tree/locked" + std::to_string(i) + ".txt"));
  const BuildSeen seen = buildThroughTheDialog(started, started.work().file("Tree"));

  // Thirty failures may not give thirty dialogs: no message during the build, and a single report
  // with one line for each link.
  EXPECT_EQ(seen.messages, 0);
  EXPECT_EQ(seen.reports, 1);
  const QStringList lines = seen.list.split('\n');
  EXPECT_EQ(lines.size(), 30);
  // The walk's order is open, so the test looks only for the part of the path that the thirty
  // links share.
  EXPECT_TRUE(lines.first().startsWith(QString::fromStdString(started.work().file("Tree/locked"))))
      << lines.first().toStdString();
  EXPECT_TRUE(lines.first().endsWith("(Error 5: file access denied)"));
  EXPECT_EQ(started.run().store().documentCount(), 1);
  // Closing the report is no new activation: the dialog still shows the finished build.
  EXPECT_EQ(seen.state, kBuilt);
}

// `count` distinct words of letters only, each of them new to the tree.
std::string distinctWords(int first, int count) {
  std::string text;
  // Writes n in base 26 with the lowest digit first, a for 0 to z for 25, after "qx". 26 gives
  // "qxab", 27 gives "qxbb", and 0 gives "qx" alone. The last digit is never a, so two numbers
  // never share a word.
  for (int n = first; n < first + count; ++n) {
    text += "qx";
    for (int rest = n; rest > 0; rest /= 26) text += static_cast<char>('a' + rest % 26);
    text += ' ';
  }
  return text;
}

TEST(BuildDialog, ATableThatFillsIsToldOnceAndTheDialogStillShowsItsDirectory) {
  // The windows' tables in these tests: 200,000 rows and 2,000 documents.
  struct Case {
    // Names the case in the trace of a failed check.
    const char* name;
    std::function<void(const quillonet::testing::TempDir&)> write;
    int messages;  // the word table's notice comes the moment it fills
    const char* summary;
  };
  const Case cases[] = {
      {"word-table",
       [](const quillonet::testing::TempDir& work) {
         // The ranges do not overlap: 0 to 89,999, then from 90,000, then from 180,000. Two files
         // give 180,000 words and fit, so the table of 200,000 rows fills in the third one read,
         // whatever the order.
         for (int f = 0; f < 3; ++f)
           work.write("Tree/words" + std::to_string(f) + ".txt", distinctWords(f * 90'000, 90'000));
       },
       1, "Max number of words in index reached."},
      {"document-table",
       [](const quillonet::testing::TempDir& work) {
         // 2,007 files for 2,000 places leave 7 out, the number in the expected summary. They all
         // hold the same word, so the word table stays far from full.
         for (int f = 0; f < 2'007; ++f)
           work.write("Tree/d" + std::to_string(f) + ".txt", "giraffe");
       },
       0, "The document table is full: 7 files were left out of the index."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A program of its own for each case, so that neither the files nor the full tables of one
    // reach the next.
    StartedProgram started;
    c.write(started.work());
    const BuildSeen seen = buildThroughTheDialog(started, started.work().file("Tree"));
    // The full word table gives one message and one report, the full document table the report
    // only.
    EXPECT_EQ(seen.messages, c.messages);
    EXPECT_EQ(seen.reports, 1);
    EXPECT_EQ(seen.summary.toStdString(), c.summary);
    EXPECT_EQ(seen.state, kBuilt);
  }
}

TEST(BuildDialog, MissingListFileEndsTheBuildAndKeepsTheProgramAndItsIndex) {
  StartedProgram started;
  started.work().write("Tree/good.txt", "elephant");
  // The first build finds its list files and gives the index that the failed build must leave
  // alone.
  buildThroughTheDialog(started, started.work().file("Tree"));
  ASSERT_EQ(started.run().store().documentCount(), 1);
  const std::int32_t entries = started.run().store().entryCount();
  started.run().store().dataModified = false;  // no unsaved-data question before the build

  // The list files are looked for where the program lies: here, a directory without them.
  started.run().program().programDirectory = started.work().file("nolists");
  // With this file the tree holds two documents, so a count of 1 afterwards can only be the index
  // of the first build.
  started.work().write("Tree/more.txt", "giraffe");
  const BuildSeen seen = buildThroughTheDialog(started, started.work().file("Tree"));
  // The failure is told once, in a message dialog.
  EXPECT_EQ(seen.messages, 1);
  EXPECT_EQ(started.run().store().documentCount(), 1);
  // The entry count is compared as well, since a build that had cleared or partly refilled the
  // store could still end with one document.
  EXPECT_EQ(started.run().store().entryCount(), entries);
  EXPECT_TRUE(started.run().store().indexPresent);
  // Close must work again after the failure, or the user could not leave the dialog.
  EXPECT_TRUE(child<QWidget>(started.run().buildDialog(), "B_Close")->isEnabled());
}

// "Update index" reads the index's own folder again where it changed: a file added since
// the build is in the index afterwards, the ones before are kept.
TEST(BuildDialog, UpdateIndexTakesInWhatChangedSinceTheBuild) {
  StartedProgram started;
  started.work().write("Tree/first.txt", "elephant");
  buildThroughTheDialog(started, started.work().file("Tree"));
  IndexStore& store = started.run().store();
  ASSERT_EQ(store.documentCount(), 1);
  // Compared after the update to see that the unchanged document kept its stamp.
  const DocumentStamp before = store.documentStamp(1);
  started.work().write("Tree/second.txt", "giraffe");
  // As if saved: Create new Index then asks nothing before its dialog.
  store.dataModified = false;
  whenModalShown<BuildDialog>([&](BuildDialog* shown) {
    auto* update = child<QPushButton>(*shown, "B_updateindex");
    // No directory is chosen in this dialog: the index in memory is enough to offer the update.
    EXPECT_TRUE(update->isVisible());
    EXPECT_TRUE(update->isEnabled());
    QTest::mouseClick(update, Qt::LeftButton);
    // The click only starts the update. The wait runs the event loop until it ends, and comes
    // before Close, which stops a running build instead of closing the dialog.
    EXPECT_TRUE(QTest::qWaitFor([shown] { return !shown->building(); }, 30'000));
    QTest::mouseClick(child<QPushButton>(*shown, "B_Close"), Qt::LeftButton);
  });
  started.main().createIndex();
  ASSERT_EQ(store.documentCount(), 2);
  // In the walk's order, which is the directory's.
  const std::int32_t first = store.documentPath(1) == started.work().file("Tree/first.txt") ? 1 : 2;
  EXPECT_EQ(store.documentStamp(first), before);
  // The two documents have the numbers 1 and 2, so 3 - first is the other one: 2 when first is 1,
  // and 1 when it is 2.
  EXPECT_EQ(store.documentPath(3 - first), started.work().file("Tree/second.txt"));
}

}  // namespace
}  // namespace quillonet::ui::testing

namespace quillonet::ui::testing {
namespace {

// What the user does to stop a running build.
enum class StopBy { StopButton, Escape, CloseBox };

TEST(BuildDialog, ARunningBuildStopsAndKeepsTheIndexOfBefore) {
  // The three ways must end alike, so each goes through the same checks with a new program.
  for (const StopBy how : {StopBy::StopButton, StopBy::Escape, StopBy::CloseBox}) {
    SCOPED_TRACE(static_cast<int>(how));
    StartedProgram started;
    for (int i = 0; i < 200; ++i)
      started.work().write("Tree/f" + std::to_string(i) + ".txt", "word" + std::to_string(i));
    IndexStore& store = started.run().store();
    const std::string before = started.work().file("Before");
    started.work().write("Before/kept.txt", "kept");
    store.setIndexedDirectory(before);
    // Gives the store an index of one document, the one that must still be there after the stop.
    ASSERT_TRUE(buildAndWait(started.run()));
    store.dataModified = false;
    // The build is stopped while it waits for this document.
    quillonet::testing::BlockedReads blocked(started.work().file("Tree/f100.txt"));

    QString captionDuring, captionAfter, status;
    bool enabledDuring = false;
    bool closeFocusedAfter = false;
    // Starts as false, so the check cannot pass unless the handler ran to its end.
    bool stillShown = false;
    whenModalShown<BuildDialog>([&](BuildDialog* shown) {
      chooseDirectory(started.work().file("Tree"));
      QTest::mouseClick(child<QPushButton>(*shown, "B_find_directory"), Qt::LeftButton);
      auto* close = child<QPushButton>(*shown, "B_Close");
      // Set up before the build is started, because clickBuildIndex returns only when the build is
      // over. The action runs from the event loop while the build waits for f100.txt.
      whenBlocked(blocked, shown, [&, shown, close] {
        captionDuring = close->text();
        enabledDuring = close->isEnabled();
        if (how == StopBy::StopButton) QTest::mouseClick(close, Qt::LeftButton);
        if (how == StopBy::Escape) QTest::keyClick(shown, Qt::Key_Escape);
        // The close box must stop the build and leave the dialog open, which `stillShown` checks
        // afterwards.
        if (how == StopBy::CloseBox) shown->close();
      });
      clickBuildIndex(*shown);
      captionAfter = close->text();
      closeFocusedAfter = shown->focusWidget() == close;
      status = shown->statusText();
      stillShown = shown->isVisible();
      // The same button as the Stop, now back to Close, so this click ends the modal dialog.
      QTest::mouseClick(close, Qt::LeftButton);
    });
    started.main().createIndex();

    EXPECT_EQ(captionDuring, "Stop");
    EXPECT_TRUE(enabledDuring);
    EXPECT_TRUE(stillShown);
    EXPECT_EQ(captionAfter, "Close");
    EXPECT_TRUE(closeFocusedAfter);
    EXPECT_EQ(status, "  STOPPED: the index is the one of before");
    EXPECT_EQ(store.documentCount(), 1);
    // The directory chosen in the dialog was Tree; after the stop the store names the directory
    // its index belongs to again.
    EXPECT_EQ(store.indexedDirectory(), before);
    // The flag was cleared before the build, and a stopped build changes nothing that would need
    // saving.
    EXPECT_FALSE(store.dataModified);
  }
}

TEST(BuildDialog, StopEndsABuildAtOnceWhileAReaderIsInsideASlowPdf) {
  // Unstopped, the reader gives the document up at its time limit, 5 seconds in; the
  // dialog takes the Stop while it waits for the reader.
  StartedProgram started;
  // A single document, so the build has nothing to do but wait for this one reader.
  started.work().write("Tree/slow.pdf", quillonet::testing::packedBlanksPdf(600));
  started.run().store().dataModified = false;
  qint64 builtIn = -1;
  QString status;
  whenModalShown<BuildDialog>([&](BuildDialog* shown) {
    chooseDirectory(started.work().file("Tree"));
    QTest::mouseClick(child<QPushButton>(*shown, "B_find_directory"), Qt::LeftButton);
    auto* close = child<QPushButton>(*shown, "B_Close");
    // The timer is started before the build and fires inside clickBuildIndex, provided the build
    // keeps the event loop running while it waits.
    QTimer::singleShot(500, shown, [close] { QTest::mouseClick(close, Qt::LeftButton); });
    QElapsedTimer build;
    build.start();
    clickBuildIndex(*shown);
    // Covers the whole build, as clickBuildIndex returns at its end. With the Stop at 0.5 seconds
    // and the reader's own limit at 5, the bound of 2.5 seconds below tells a real stop from a
    // document given up.
    builtIn = build.elapsed();
    status = shown->statusText();
    QTest::mouseClick(close, Qt::LeftButton);
  });
  started.main().createIndex();
  // Stop is pressed half a second in.
  EXPECT_LT(builtIn, 2500);
  EXPECT_EQ(status, "  STOPPED: the index is the one of before");
}

TEST(BuildDialog, BuildIndexAfterAStopBuildsTheDirectoryShown) {
  StartedProgram started;
  for (int i = 0; i < 200; ++i)
    started.work().write("Tree/f" + std::to_string(i) + ".txt", "word" + std::to_string(i));
  IndexStore& store = started.run().store();
  // Only the name is set; nothing is built there. It serves to tell the directory the store goes
  // back to from the one chosen in the dialog.
  store.setIndexedDirectory(started.work().file("Before"));
  std::string directoryAfterStop, label, built;
  std::int32_t documents = 0;
  quillonet::testing::BlockedReads blocked(started.work().file("Tree/f100.txt"));
  whenModalShown<BuildDialog>([&](BuildDialog* shown) {
    chooseDirectory(started.work().file("Tree"));
    QTest::mouseClick(child<QPushButton>(*shown, "B_find_directory"), Qt::LeftButton);
    auto* close = child<QPushButton>(*shown, "B_Close");
    // Acts on the first build alone: the timer stops itself and the read is released, so the
    // second build runs through.
    whenBlocked(blocked, shown, [close] { QTest::mouseClick(close, Qt::LeftButton); });
    clickBuildIndex(*shown);
    // The store is back at Before while the label still shows Tree. The next build must follow the
    // label, or it would walk the wrong directory.
    directoryAfterStop = store.indexedDirectory();
    // The dialog still shows the directory chosen: "Build index" builds that one.
    label = child<QLabel>(*shown, "L_gevonden_directorie")->text().toStdString();
    clickBuildIndex(*shown);
    built = store.indexedDirectory();
    documents = store.documentCount();
    QTest::mouseClick(close, Qt::LeftButton);
  });
  started.main().createIndex();
  EXPECT_EQ(directoryAfterStop, started.work().file("Before"));
  EXPECT_EQ(label, started.work().file("Tree"));
  EXPECT_EQ(built, started.work().file("Tree"));
  // All 200 files, f100.txt with them, so nothing of the stopped build is left over or missing.
  EXPECT_EQ(documents, 200);
}

TEST(BuildDialog, StatusIsPaintedAtMostEvery50MsAndShowsTheLastText) {
  StartedProgram started;
  BuildDialog& form = started.run().buildDialog();
  auto* bar = child<QStatusBar>(form, "StatusBar");
  form.show();
  // Lets the form's first paintings pass before the counter is installed, so they are not counted.
  QApplication::processEvents();
  int paints = 0;
  struct PaintCounter : QObject {
    int& count;
    explicit PaintCounter(int& c) : count(c) {}
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::Paint) ++count;
      // False passes the event on, so the bar still paints itself and is only watched.
      return false;
    }
  } counter(paints);
  bar->installEventFilter(&counter);
  QElapsedTimer clock;
  clock.start();
  // The loop never returns to the event loop, so the paints counted here come from within
  // setStatusText itself.
  for (int i = 0; i < 20'000; ++i) form.setStatusText("  /tree/file" + std::to_string(i));
  const qint64 took = clock.elapsed();
  // One paint for each full 50 ms and two to spare: a loop of 430 ms may paint 430 / 50 + 2 = 10
  // times. The bound follows the time taken, so a slow machine does not fail it.
  EXPECT_LE(paints, took / 50 + 2) << "in " << took << " ms";
  // The last text comes up once the event loop runs again.
  QTest::qWait(80);
  EXPECT_EQ(bar->currentMessage().toStdString(), "  /tree/file19999");
  // The bar outlives the local counter, so the filter is taken off before the test ends.
  bar->removeEventFilter(&counter);
  form.hide();
}

}  // namespace
}  // namespace quillonet::ui::testing

namespace quillonet::ui::testing {
namespace {

TEST(QuickViewWindow, TheOccurrenceShownIsMarkedInAReadableWrappedMemo) {
  StartedProgram started;
  started.work().write("Docs/unix.txt", "for the sake of brevity\nthe word is meant\nto succeed\n");
  started.run().store().setIndexedDirectory(started.work().file("Docs"));
  ASSERT_TRUE(buildAndWait(started.run()));
  MainWindow& main = started.main();
  // Two words on different lines, so that going to the next occurrence has to move the mark from
  // the second line to the third.
  main.setQueryText("meant succeed");
  main.search();
  ASSERT_EQ(main.resultCount(), 1);
  main.showNextWord();  // the second occurrence: "succeed"
  ASSERT_TRUE(waitForQuickView(main));

  auto* memo = child<QPlainTextEdit>(main, "Memo1");
  EXPECT_EQ(memo->document()->blockCount(), 4);  // three lines and the last, empty one
  // Blocks are numbered from 0, so 2 is the third line. It stands alone there only if the file's
  // bare LF line ends were taken as line ends.
  EXPECT_EQ(memo->document()->findBlockByNumber(2).text(), "to succeed");
  const QList<QTextEdit::ExtraSelection> marks = memo->extraSelections();
  // One mark only: the one on "meant" must not stay when "succeed" is shown.
  ASSERT_EQ(marks.size(), 1);
  EXPECT_EQ(marks[0].cursor.selectedText(), "succeed");
  // The cursor goes to the marked line too, and not just the highlighting.
  EXPECT_EQ(memo->textCursor().blockNumber(), 2);
  EXPECT_GE(memo->font().pointSize(), 10);
  EXPECT_EQ(memo->lineWrapMode(), QPlainTextEdit::WidgetWidth);
}

TEST(QuickViewWindow, EmptyLinesAtTheTopOfTheStretchKeepTheMarkOnItsWord) {
  StartedProgram started;
  // "scheduler" is on the fourth line, counting the two empty ones. Were one of these lost on the
  // way to the memo, a mark placed by line would fall on mhi/index.
  started.work().write("Docs/toc.rst", "\n\n   sound/index\n   scheduler/index\n   mhi/index\n");
  started.run().store().setIndexedDirectory(started.work().file("Docs"));
  ASSERT_TRUE(buildAndWait(started.run()));
  MainWindow& main = started.main();
  main.setQueryText("scheduler");
  main.search();
  ASSERT_EQ(main.resultCount(), 1);
  main.showFirstWord();
  ASSERT_TRUE(waitForQuickView(main));

  auto* memo = child<QPlainTextEdit>(main, "Memo1");
  // The first empty line is still in the memo, so its lines match those of the file.
  EXPECT_EQ(memo->document()->findBlockByNumber(0).text(), "");
  const QList<QTextEdit::ExtraSelection> marks = memo->extraSelections();
  ASSERT_EQ(marks.size(), 1);
  EXPECT_EQ(marks[0].cursor.selectedText(), "scheduler");
  // The whole line is checked besides the word, with its three leading blanks, which count towards
  // the column of the mark.
  EXPECT_EQ(marks[0].cursor.block().text(), "   scheduler/index");
}

}  // namespace
}  // namespace quillonet::ui::testing
