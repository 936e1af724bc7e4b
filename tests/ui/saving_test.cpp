// Saving through the real forms: which file Save writes after a build, what the caption
// and the recent files say, and what the unsaved-data question lets go on.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/daily_rebuild.h"
#include "app/index_file_in_use.h"
#include "platform/qt_clock.h"
#include "testing/index_file_text.h"
#include "testing/temp_dir.h"
#include "ui/text_convert.h"
#include "ui_testing.h"

namespace quillonet::ui::testing {
namespace {

using quillonet::testing::readFile;
using quillonet::testing::TempDir;

// Apart from the program's working directory: idx/doc.qlx, the index of docs/ (one
// document holding KEPT), the two directories docs/ and notes/, each with a document of
// its own, and other.qlx, a second index file for the recent files.
struct Files {
  Files()
      : docs((dir.write("docs/a.txt", "alpha"), dir.file("docs"))),
        notes((dir.write("notes/n.txt", "november"), dir.file("notes"))),
        doc(dir.write("idx/doc.qlx", indexText(docs, "KEPT"))),
        other(dir.write("other.qlx", indexText(dir.file("elsewhere"), "OTHER"))) {}

  static std::string indexText(const std::string& directory, const std::string& word) {
    return "10\r\n1\r\n1\r\n" + directory + "\r\n\r\nFALSE\r\n" + word + "\r\n1\r\n" + directory +
           "/a.txt\r\n";
  }
  // Settings whose first recent file is other.qlx (a load from the command line puts its
  // file before it), in the classic mode when asked.
  std::string settings(bool classic) const {
    return std::string("[General]\n") + (classic ? "ClassicCapacity=1\n" : "") +
           "menu_path_1=" + dir.path() + "\nmenu_file_1=other\nmenu_ext_1=qlx\n";
  }

  TempDir dir;
  std::string docs;
  std::string notes;
  std::string doc;
  std::string other;
};

QWidget* queryBox(StartedProgram& started) {
  return child<QWidget>(started.main(), "CbB_zoek_string");
}

// Create new Index (Ctrl+N), Find directory, Build index, Close: as the user builds.
void buildThroughTheDialog(StartedProgram& started, const std::string& directory) {
  whenModalShown<BuildDialog>([directory](BuildDialog* shown) {
    whenModalShown<QFileDialog>([directory](QFileDialog* dialog) {
      dialog->setDirectory(QString::fromStdString(directory));
      QMetaObject::invokeMethod(dialog, "accept");
    });
    QTest::mouseClick(child<QPushButton>(*shown, "B_find_directory"), Qt::LeftButton);
    clickBuildIndex(*shown);
    QTest::mouseClick(child<QPushButton>(*shown, "B_Close"), Qt::LeftButton);
  });
  QTest::keyClick(queryBox(started), Qt::Key_N, Qt::ControlModifier);
}

// The recent files in the settings, slot by slot, as directory/name.
std::vector<std::string> recentFiles() {
  QSettings settings(QString::fromStdString(settingsFileName()), QSettings::IniFormat);
  std::vector<std::string> files;
  for (const char slot : {'1', '2', '3', '4'}) {
    const QString name = settings.value(QString("menu_file_") + slot).toString();
    if (name.isEmpty() || name.compare("noname", Qt::CaseInsensitive) == 0) continue;
    files.push_back(
        (settings.value(QString("menu_path_") + slot).toString() + "/" + name).toStdString());
  }
  return files;
}

// ---------------------------------------------------------------------------------------
// Save after a build

enum class Opened { Nothing, DocQlx };
enum class Built { Nothing, ItsDirectory, Notes };

// (what was open, what was built, what the user answers the Save as dialog) -> (the file
// written, the caption, the recent files), after Ctrl+S.
struct SaveRow {
  const char* name;
  Opened opened;
  Built built;
  bool acceptName;  // the Save as dialog's proposal taken; otherwise cancelled
  // The name the Save as dialog showed ("" when none came) and its directory: "<idx>" is
  // the directory of doc.qlx, "<work>" the working directory, "<notes>" notes/.
  const char* dialogName;
  const char* dialogDirectory;
  const char* written;  // the file Save wrote, nullptr: none
  const char* caption;
  std::vector<std::string> recent;
};

void expectSave(const SaveRow& row) {
  SCOPED_TRACE(row.name);
  const Files files;
  StartedProgram started(row.opened == Opened::DocQlx ? std::vector<std::string>{files.doc}
                                                      : std::vector<std::string>{});
  const std::string work = started.workDirectory();
  const auto expand = [&](std::string text) {
    for (const auto& [mark, value] :
         {std::pair<std::string, std::string>{"<idx>", files.dir.file("idx")},
          {"<work>", work},
          {"<notes>", files.notes}}) {
      if (const std::size_t at = text.find(mark); at != std::string::npos)
        text.replace(at, mark.size(), value);
    }
    return text;
  };
  if (row.built != Built::Nothing)
    buildThroughTheDialog(started, row.built == Built::Notes ? files.notes : files.docs);

  std::string shownName, shownDirectory;
  auto watch = answerEveryModal<QFileDialog>([&](QFileDialog* dialog) {
    auto* name = child<QLineEdit>(*dialog, "fileNameEdit");
    shownName = name->text().toStdString();
    shownDirectory = dialog->directory().absolutePath().toStdString();
    if (row.acceptName) {
      // The proposal as it stands, in the directory the dialog shows.
      name->setText(dialog->directory().absoluteFilePath(name->text()));
      QMetaObject::invokeMethod(dialog, "accept");
    } else {
      dialog->reject();
    }
  });
  std::vector<std::string> expectedInWork = quillonet::testing::namesIn(work);
  const std::string written = row.written != nullptr ? expand(row.written) : "";
  if (written.rfind(work + "/", 0) == 0) expectedInWork.push_back(written.substr(work.size() + 1));
  QTest::keyClick(queryBox(started), Qt::Key_S, Qt::ControlModifier);
  waitForWork(started.run());
  delete watch;

  EXPECT_EQ(shownName, row.dialogName);
  EXPECT_EQ(shownDirectory, expand(row.dialogDirectory));
  EXPECT_EQ(quillonet::testing::indexFileAsText(files.doc).find("KEPT") == std::string::npos,
            written == files.doc);
  if (!written.empty()) {
    // A file of Unicode's words, as the windows build by default.
    EXPECT_EQ(quillonet::testing::indexFileAsText(written).substr(0, 4), "21\r\n");
  }
  // Nothing else lands in the working directory.
  EXPECT_EQ(quillonet::testing::namesIn(work), expectedInWork);
  EXPECT_EQ(started.main().windowTitle().toStdString(), expand(row.caption));
  std::vector<std::string> recent;
  for (const std::string& file : row.recent) recent.push_back(expand(file));
  EXPECT_EQ(recentFiles(), recent);
}

TEST(Saving, AfterABuildOnlyTheIndexOfItsOwnDirectoryIsSavedOverTheFile) {
  const SaveRow rows[] = {
      {"doc.qlx open, another directory built, Save cancelled",
       Opened::DocQlx,
       Built::Notes,
       false,
       "notes",
       "<idx>",
       nullptr,
       "Quillonet   [untitled index of <notes>]",
       {"<idx>/doc"}},
      {"doc.qlx open, another directory built, the name proposed",
       Opened::DocQlx,
       Built::Notes,
       true,
       "notes",
       "<idx>",
       "<idx>/notes.qlx",
       "Quillonet   [<idx>/notes]",
       {"<idx>/notes", "<idx>/doc"}},
      // Saved over its file as ever, without a question.
      {"doc.qlx open, its own directory rebuilt",
       Opened::DocQlx,
       Built::ItsDirectory,
       false,
       "",
       "",
       "<idx>/doc.qlx",
       "Quillonet   [<idx>/doc.qlx]",
       {"<idx>/doc"}},
  };
  for (const SaveRow& row : rows) expectSave(row);
}

TEST(Saving, AnIndexThatNeverHadAFileIsSavedUnderANameTheUserChooses) {
  const SaveRow rows[] = {
      {"nothing open, Save cancelled",
       Opened::Nothing,
       Built::Nothing,
       false,
       "noname",
       "<work>",
       nullptr,
       "Quillonet   [<work>/noname.qlx]",
       {}},
      {"nothing open, a directory built, the name proposed",
       Opened::Nothing,
       Built::Notes,
       true,
       "notes",
       "<work>",
       "<work>/notes.qlx",
       "Quillonet   [<work>/notes]",
       {"<work>/notes"}},
  };
  for (const SaveRow& row : rows) expectSave(row);
}

// ---------------------------------------------------------------------------------------
// The unsaved-data question

enum class Command { Exit, CloseBox, Open, RecentFile, CreateNewIndex };
enum class Answer { CancelButton, Escape, CloseBox, DontSave, Save };

const char* nameOf(Command command) {
  switch (command) {
    case Command::Exit:
      return "Exit";
    case Command::CloseBox:
      return "the window's close box";
    case Command::Open:
      return "Open";
    case Command::RecentFile:
      return "a recent file";
    case Command::CreateNewIndex:
      return "Create new Index";
  }
  return "";
}

const char* nameOf(Answer answer) {
  switch (answer) {
    case Answer::CancelButton:
      return "Cancel";
    case Answer::Escape:
      return "Escape";
    case Answer::CloseBox:
      return "its close box";
    case Answer::DontSave:
      return "Don't save";
    case Answer::Save:
      return "Save";
  }
  return "";
}

void clickButton(QWidget* dialog, const char* name, int otherwise) {
  if (auto* button = child<QPushButton>(*dialog, name)) {
    QTest::mouseClick(button, Qt::LeftButton);
  } else {
    qobject_cast<QDialog*>(dialog)->done(otherwise);
  }
}

void give(Answer answer, MessageWindow* question) {
  switch (answer) {
    case Answer::CancelButton:
      clickButton(question, "CancelButton", 2);
      return;
    case Answer::Escape:
      QTest::keyClick(question, Qt::Key_Escape);
      return;
    case Answer::CloseBox:
      question->close();
      // A close box that does nothing would leave the question up for good.
      QTimer::singleShot(1000, question, [question] {
        if (!question->isVisible()) return;
        ADD_FAILURE() << "the close box left the question up";
        question->done(2);
      });
      return;
    case Answer::DontSave:
      clickButton(question, "Cbutton", 2);
      return;
    case Answer::Save:
      clickButton(question, "OKButton", 1);
      return;
  }
}

// What a command did after the question: the windows that came up after it ("Open",
// "Save as", "build"; each closed at once) and whether it went on.
struct Outcome {
  std::vector<std::string> windows;
  bool wentOn = false;
  std::vector<std::string> questionButtons;  // the captions of the question's buttons
};

Outcome run(StartedProgram& started, const Files& files, Command command, Answer answer) {
  Outcome outcome;
  auto question = whenModalShown<MessageWindow>([&](MessageWindow* shown) {
    for (const char* name : {"OKButton", "Cbutton", "CancelButton"}) {
      auto* button = shown->findChild<QPushButton*>(name);
      if (button != nullptr && button->isVisible())
        outcome.questionButtons.push_back(button->text().toStdString());
    }
    give(answer, shown);
  });
  auto fileDialogs = answerEveryModal<QFileDialog>([&](QFileDialog* dialog) {
    outcome.windows.push_back(dialog->windowTitle().toStdString());
    dialog->reject();
  });
  auto buildDialogs = answerEveryModal<BuildDialog>([&](auto* dialog) {
    outcome.windows.emplace_back("build");
    dialog->closeOrStop();
  });
  switch (command) {
    case Command::Exit:
      QTest::keyClick(queryBox(started), Qt::Key_X, Qt::AltModifier);
      break;
    case Command::CloseBox:
      started.main().close();
      break;
    case Command::Open:
      QTest::keyClick(queryBox(started), Qt::Key_O, Qt::ControlModifier);
      break;
    case Command::RecentFile:
      child<QAction>(started.main(), "MNU_lastfile2")->trigger();
      break;
    case Command::CreateNewIndex:
      QTest::keyClick(queryBox(started), Qt::Key_N, Qt::ControlModifier);
      break;
  }
  waitForWork(started.run());
  delete question;
  delete fileDialogs;
  delete buildDialogs;
  const auto came = [&outcome](const char* window) {
    return std::find(outcome.windows.begin(), outcome.windows.end(), window) !=
           outcome.windows.end();
  };
  switch (command) {
    case Command::Exit:
    case Command::CloseBox:
      outcome.wentOn = !started.main().isVisible();
      break;
    case Command::Open:
      outcome.wentOn = came("Open");
      break;
    case Command::RecentFile:
      outcome.wentOn = started.run().store().indexedDirectory() == files.dir.file("elsewhere");
      break;
    case Command::CreateNewIndex:
      outcome.wentOn = came("build");
      break;
  }
  return outcome;
}

// The program with doc.qlx loaded and its daily rebuild switched on since: unsaved.
void makeUnsaved(StartedProgram& started) {
  child<QCheckBox>(started.run().dailyRebuildDialog(), "Cb_do_on_timer")->click();
  ASSERT_TRUE(started.run().store().dataModified);
}

constexpr Command kCommands[] = {Command::Exit, Command::CloseBox, Command::Open,
                                 Command::RecentFile, Command::CreateNewIndex};

// Each command, called off at the question: nothing is discarded, nothing written, and
// the program stays with its unsaved index.
void expectEveryCommandCalledOffBy(Answer answer) {
  for (const Command command : kCommands) {
    SCOPED_TRACE(nameOf(command));
    const Files files;
    StartedProgram started({files.doc}, files.settings(false));
    makeUnsaved(started);
    const Outcome outcome = run(started, files, command, answer);
    EXPECT_EQ(outcome.questionButtons, (std::vector<std::string>{"Save", "Don't save", "Cancel"}));
    EXPECT_FALSE(outcome.wentOn);
    EXPECT_TRUE(outcome.windows.empty());
    EXPECT_TRUE(started.main().isVisible());
    EXPECT_TRUE(started.run().store().dataModified);
    EXPECT_TRUE(started.run().store().autoBuildEnabled);
    EXPECT_EQ(started.run().store().indexedDirectory(), files.docs);
    EXPECT_NE(readFile(files.doc).find("\r\nFALSE\r\n"), std::string::npos);
    // The key of the command does not type into the query box either.
    EXPECT_EQ(started.main().queryText(), "");
  }
}

TEST(SavingQuestion, CancelCallsEveryCommandOff) {
  expectEveryCommandCalledOffBy(Answer::CancelButton);
}

TEST(SavingQuestion, EscapeCallsEveryCommandOff) { expectEveryCommandCalledOffBy(Answer::Escape); }

TEST(SavingQuestion, TheCloseBoxCallsEveryCommandOff) {
  expectEveryCommandCalledOffBy(Answer::CloseBox);
}

// Each command goes on after the answer; Save writes over doc.qlx, the index's own file,
// first, without a Save as dialog.
void expectEveryCommandToGoOnAfter(Answer answer) {
  for (const Command command : kCommands) {
    SCOPED_TRACE(nameOf(command));
    const Files files;
    StartedProgram started({files.doc}, files.settings(false));
    makeUnsaved(started);
    const Outcome outcome = run(started, files, command, answer);
    EXPECT_EQ(outcome.questionButtons, (std::vector<std::string>{"Save", "Don't save", "Cancel"}));
    EXPECT_TRUE(outcome.wentOn);
    EXPECT_EQ(std::count(outcome.windows.begin(), outcome.windows.end(), "Save as"), 0);
    EXPECT_EQ(
        quillonet::testing::indexFileAsText(files.doc).find("\r\nTRUE\r\n") != std::string::npos,
        answer == Answer::Save);
  }
}

TEST(SavingQuestion, DontSaveLetsEveryCommandGoOn) {
  expectEveryCommandToGoOnAfter(Answer::DontSave);
}

TEST(SavingQuestion, SaveWritesTheIndexFileThenEveryCommandGoesOn) {
  expectEveryCommandToGoOnAfter(Answer::Save);
}

// The window's thread runs no loop of its own while a save runs: the command returns at
// once, and what follows the save (the window's close) comes at the save's end.
TEST(Saving, TheCommandReturnsWhileItsSaveRunsAndGoesOnAtItsEnd) {
  for (const bool byCloseBox : {false, true}) {
    SCOPED_TRACE(byCloseBox ? "the close box, Save" : "Ctrl+S");
    StartedProgram started;
    keepIndexFile(started.run().program());  // the index is that of noname.qlx
    started.run().store().dataModified = true;
    const std::string file = started.workDirectory() + "/noname.qlx";
    auto watch = answerEveryModal<MessageWindow>([](MessageWindow* dialog) {
      QTest::mouseClick(child<QPushButton>(*dialog, "OKButton"), Qt::LeftButton);
    });
    if (byCloseBox) {
      started.main().close();
    } else {
      QTest::keyClick(queryBox(started), Qt::Key_S, Qt::ControlModifier);
    }
    EXPECT_TRUE(started.run().work().busy());
    EXPECT_TRUE(started.main().isVisible());
    waitForWork(started.run());
    delete watch;
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_FALSE(started.run().store().dataModified);
    EXPECT_EQ(started.main().isVisible(), !byCloseBox);
  }
}

TEST(SavingQuestion, ASaveThatDoesNotHappenCallsTheCommandOff) {
  struct Row {
    const char* name;
    bool classic;
    bool docOpen;
    Command command;
    std::vector<std::string> buttons;
  };
  const Row rows[] = {
      {"no file, Exit", false, false, Command::Exit, {"Save", "Don't save", "Cancel"}},
      {"no file, Open", false, false, Command::Open, {"Save", "Don't save", "Cancel"}},
      {"classic, doc.qlx, Create new Index",
       true,
       true,
       Command::CreateNewIndex,
       {"SaveAs", "Cont", "Cancel"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const Files files;
    StartedProgram started(
        row.docOpen ? std::vector<std::string>{files.doc} : std::vector<std::string>{},
        files.settings(row.classic));
    makeUnsaved(started);
    // The first button saves; its Save as dialog is cancelled.
    const Outcome outcome = run(started, files, row.command, Answer::Save);
    EXPECT_EQ(outcome.questionButtons, row.buttons);
    EXPECT_EQ(outcome.windows, std::vector<std::string>{"Save as"});
    EXPECT_FALSE(outcome.wentOn);
    EXPECT_TRUE(started.main().isVisible());
    EXPECT_TRUE(started.run().store().dataModified);
    EXPECT_TRUE(quillonet::testing::namesIn(started.workDirectory()).empty());
  }
}

TEST(SavingQuestion, TheClassicQuestionKeepsItsTextsAndGainsCancel) {
  for (const Answer answer : {Answer::Escape, Answer::DontSave}) {
    SCOPED_TRACE(nameOf(answer));
    const Files files;
    StartedProgram started({files.doc}, files.settings(true));
    makeUnsaved(started);
    const Outcome outcome = run(started, files, Command::Exit, answer);
    EXPECT_EQ(outcome.questionButtons, (std::vector<std::string>{"SaveAs", "Cont", "Cancel"}));
    EXPECT_EQ(outcome.wentOn, answer == Answer::DontSave);
  }
}

// Last in this file: the pause after the rebuild ends only with the application's end,
// after which no other modal window of this run waits for an answer.
TEST(SavingDailyRebuild, TheRebuildOfAnotherDirectoryWritesNoFile) {
  const Files files;
  StartedProgram started({files.doc});
  buildThroughTheDialog(started, files.notes);
  IndexStore& store = started.run().store();
  store.autoBuildEnabled = true;
  store.autoBuildTime = clockMinuteText(toCp1252(platform::longTimeText())).view();
  store.resetForBuild();  // the rebuild's index is told by its one document
  started.run().dailyRebuildDialog().dailyRebuildTick();
  waitForWork(started.run());
  EXPECT_EQ(store.documentCount(), 1);
  EXPECT_NE(quillonet::testing::indexFileAsText(files.doc).find("KEPT"), std::string::npos);
  EXPECT_EQ(quillonet::testing::namesIn(files.dir.file("idx")),
            std::vector<std::string>{"doc.qlx"});
  EXPECT_EQ(started.main().windowTitle().toStdString(),
            "Quillonet   [untitled index of " + files.notes + "]");
  EXPECT_TRUE(store.dataModified);
}

}  // namespace
}  // namespace quillonet::ui::testing
