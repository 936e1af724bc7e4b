// Saving through the real forms: which file Save writes after a build, and what the
// caption and the recent files say.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <string>
#include <vector>

#include "app/daily_rebuild.h"
#include "platform/qt_clock.h"
#include "testing/temp_dir.h"
#include "ui/text_convert.h"
#include "ui_testing.h"

namespace quillonet::ui::testing {
namespace {

using quillonet::testing::readFile;
using quillonet::testing::TempDir;

// Beside the program's working directory: idx/doc.qlx, the index of docs/ (one document
// holding KEPT), and the two directories docs/ and notes/, each with a document of its own,
// and other.qlx, a second index file for the recent files.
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
  whenModalShown<TQuillonetbuildindex_form>([directory](TQuillonetbuildindex_form* shown) {
    whenModalShown<QFileDialog>([directory](QFileDialog* dialog) {
      dialog->setDirectory(QString::fromStdString(directory));
      QMetaObject::invokeMethod(dialog, "accept");
    });
    QTest::mouseClick(child<QPushButton>(*shown, "B_find_directory"), Qt::LeftButton);
    QTest::mouseClick(child<QPushButton>(*shown, "B_buildindex"), Qt::LeftButton);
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
  delete watch;

  EXPECT_EQ(shownName, row.dialogName);
  EXPECT_EQ(shownDirectory, expand(row.dialogDirectory));
  EXPECT_EQ(readFile(files.doc).find("KEPT") == std::string::npos, written == files.doc);
  if (!written.empty()) {
    EXPECT_EQ(readFile(written).substr(0, 4), "10\r\n");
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
  bool rebuilt = false;
  // The minute's pause after the rebuild runs the events: the rebuild is over by then.
  QTimer probe;
  QObject::connect(&probe, &QTimer::timeout, [&] {
    if (!started.run().program().buildInProgress && store.documentCount() == 1) {
      rebuilt = true;
      store.autoBuildEnabled = false;
      QCoreApplication::exit(0);  // ends the pause early
    }
  });
  probe.start(20);
  started.run().timerForm().Timer1Timer();
  EXPECT_TRUE(rebuilt);
  EXPECT_NE(readFile(files.doc).find("KEPT"), std::string::npos);
  EXPECT_EQ(quillonet::testing::namesIn(files.dir.file("idx")),
            std::vector<std::string>{"doc.qlx"});
  EXPECT_EQ(started.main().windowTitle().toStdString(),
            "Quillonet   [untitled index of " + files.notes + "]");
  EXPECT_TRUE(store.dataModified);
}

}  // namespace
}  // namespace quillonet::ui::testing
