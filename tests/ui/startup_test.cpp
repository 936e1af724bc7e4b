// Start-up: the first state the program shows, the hint switch, the first start's
// settings and the recent-file items made from the settings file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAction>
#include <QLabel>
#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/file_system.h"
#include "platform/process.h"
#include "testing/temp_dir.h"
#include "ui_testing.h"

namespace quillonet::ui::testing {
namespace {

TEST(Startup, NoParametersShowsNonameInTheWorkingDirectoryWithHintsOn) {
  StartedProgram started;
  MainWindow& window = started.main();
  // The title joins the working directory with the store's file name "noname" and the extension,
  // though no index is present yet.
  EXPECT_EQ(window.windowTitle().toStdString(),
            "Quillonet   [" + platform::currentDirectory() + "/noname.qlx]");
  EXPECT_EQ(window.statusText(), "");
  EXPECT_EQ(child<QLabel>(window, "L_scan_path")->text(), "Document-directory: . . . . .");
  EXPECT_TRUE(child<QAction>(window, "MNU_hints1")->isChecked());
  EXPECT_TRUE(child<QAction>(window, "PMNU_hints1")->isChecked());
  EXPECT_EQ(window.pos(), QPoint(3, 40));

  const IndexStore& store = started.run().store();
  // The directory to be indexed starts as the home directory, not the working directory of the
  // title; the label above still shows only dots for it.
  EXPECT_EQ(store.indexedDirectory(), platform::homeDirectory());
  EXPECT_EQ(store.indexFileName, "noname");
  EXPECT_FALSE(store.dataModified);
  EXPECT_FALSE(store.indexPresent);
  EXPECT_EQ(started.run().program().programDirectory.str(), platform::executableDirectory());
}

// Each row starts a program of its own and checks the switch in five places: the window's flag,
// both menu items, and a tooltip in the main window and in the build dialog. "-HINTS" begins like
// the switch but is longer, and "-" is shorter, so both leave the hints on; "/H" counts as the
// second parameter too.
TEST(Startup, HintSwitchIsExactlyTwoCharactersInEitherCase) {
  struct Case {
    std::vector<std::string> parameters;
    bool hintsOn;
  };
  const Case cases[] = {
      {{"/H"}, false},       {{"/h"}, false},    {{"-H"}, false}, {{"-h"}, false},
      {{"-x", "/H"}, false}, {{"-HINTS"}, true}, {{"-"}, true},   {{}, true},
  };
  for (const Case& c : cases) {
    // back() on an empty vector is undefined, so the row without parameters gets a label of its
    // own.
    SCOPED_TRACE(c.parameters.empty() ? "(none)" : c.parameters.back());
    StartedProgram started(c.parameters);
    EXPECT_EQ(started.main().hintsShown(), c.hintsOn);
    EXPECT_EQ(child<QAction>(started.main(), "MNU_hints1")->isChecked(), c.hintsOn);
    EXPECT_EQ(child<QAction>(started.main(), "PMNU_hints1")->isChecked(), c.hintsOn);
    // With the hints off the tooltip texts themselves are empty, hence the negation.
    EXPECT_EQ(child<QWidget>(started.main(), "CbB_zoek_string")->toolTip().isEmpty(), !c.hintsOn);
    EXPECT_EQ(child<QWidget>(started.run().buildDialog(), "B_buildindex")->toolTip().isEmpty(),
              !c.hintsOn);
  }
}

TEST(Startup, RawDocumentsSettingTurnsTheSwitchOn) {
  // The temporary program is gone at the end of this statement, before the second one starts with
  // its settings text.
  EXPECT_FALSE(StartedProgram().run().program().compatibility.rawDocuments);
  StartedProgram started({}, "[General]\nRawDocuments=1\n");
  EXPECT_TRUE(started.run().program().compatibility.rawDocuments);
}

TEST(Startup, FirstStartWritesTheSettingsAndTheDesktopEntryAndShowsNoRecentFiles) {
  StartedProgram started;
  // Read while the program still runs, so the settings must be written by the start and not at the
  // exit.
  const std::string text = quillonet::testing::readFile(settingsFileName());
  // An unused slot holds "noname"; the first slot's path and the last slot's extension are looked
  // up.
  EXPECT_NE(text.find("menu_path_1=noname"), std::string::npos) << text;
  EXPECT_NE(text.find("menu_ext_4=noname"), std::string::npos) << text;

  for (const char* name : {"MNU_lastfile1", "MNU_lastfile2", "MNU_lastfile3", "MNU_lastfile4",
                           "MNU_linebefore_lastfiles"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(child<QAction>(started.main(), name)->isVisible());
  }

  // The desktop entry points to the program and the icon beside it.
  const std::string bin = platform::executableDirectory();
  const std::string entry = quillonet::testing::readFile(std::string(std::getenv("XDG_DATA_HOME")) +
                                                         "/applications/quillonet.desktop");
  EXPECT_NE(entry.find("Icon=" + bin + "/quillonet.png"), std::string::npos) << entry;
  EXPECT_NE(entry.find(bin + "/quillonet"), std::string::npos) << entry;
  EXPECT_TRUE(platform::pathExists(bin + "/quillonet.png"));
}

TEST(Startup, RecentFilesOfTheSettingsFileBecomeMenuItems) {
  forgetSettings();
  // An ofstream creates no directories, so the settings file's directory has to exist first.
  platform::makeDirectories(std::string(std::getenv("XDG_CONFIG_HOME")) + "/Quillonet");
  {
    // The stream lives only in this block: its end flushes and closes the file before the program
    // reads it.
    std::ofstream settings(settingsFileName());
    settings << "[General]\n"
                "menu_path_1=/srv/idx\nmenu_file_1=work\nmenu_ext_1=qlx\n"
                "menu_path_2=/home/someone/Indexes\nmenu_file_2=notes\nmenu_ext_2=qlx\n"
                "menu_path_3=noname\nmenu_file_3=noname\nmenu_ext_3=noname\n"
                "menu_path_4=noname\nmenu_file_4=noname\nmenu_ext_4=noname\n";
  }
  // Not forgotten this time: the program reads the file written above.
  RunningProgram run({}, StoreCapacities{1000, 100, 100});
  run.start();
  auto* first = child<QAction>(run.mainWindow(), "MNU_lastfile1");
  auto* second = child<QAction>(run.mainWindow(), "MNU_lastfile2");
  // A short directory is shown whole, while the longer /home/someone/Indexes of the second slot
  // shrinks to ".." and its last part.
  EXPECT_EQ(first->text(), "&1 /srv/idx/work.qlx");
  EXPECT_TRUE(first->isVisible());
  EXPECT_EQ(second->text(), "&2 ..Indexes/notes.qlx");
  EXPECT_TRUE(second->isVisible());
  // A slot of "noname" stays hidden, but the separator shows because other slots are filled.
  EXPECT_FALSE(child<QAction>(run.mainWindow(), "MNU_lastfile3")->isVisible());
  EXPECT_TRUE(child<QAction>(run.mainWindow(), "MNU_linebefore_lastfiles")->isVisible());
}

TEST(Startup, WhatNoSettingsFileIsStartsWithoutRecentFilesAndWithoutHangingOrWriting) {
  // A FIFO would block the start until a writer came; a file larger than any settings
  // file (here one whose recent files would show) would cost the start several times
  // its size in memory.
  const std::string recentFiles =
      "[General]\nmenu_path_1=/srv/idx\nmenu_file_1=work\nmenu_ext_1=qlx\n";
  const struct {
    const char* what;
    // ASSERT_EQ returns without a value, so the functions that make the files must return void.
    std::function<void(const std::string& path)> make;
  } cases[] = {
      {"a FIFO", [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }},
      {"a file of more than 1 MiB",
       [&](const std::string& path) {
         // The padding alone is 1,048,576 characters, so with the text before it the file exceeds
         // 1 MiB. The temporary stream closes it at the end of the statement.
         std::ofstream(path, std::ios::binary)
             << recentFiles << "padding=" << std::string(std::size_t{1} << 20, 'x') << "\n";
       }},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.what);
    // Clears what the row before left; opening its FIFO for writing would wait for a reader.
    forgetSettings();
    platform::makeDirectories(std::string(std::getenv("XDG_CONFIG_HOME")) + "/Quillonet");
    row.make(settingsFileName());
    const bool fifo = std::filesystem::is_fifo(settingsFileName());
    // Reading the FIFO here would block the test itself, so only the regular file's bytes are
    // kept.
    const std::string bytes = fifo ? "" : quillonet::testing::readFile(settingsFileName());
    {
      // The program is destroyed at the end of this block, so the checks below also catch a write
      // made on the way out.
      RunningProgram run({}, StoreCapacities{1000, 100, 100});
      run.start();
      for (const char* name : {"MNU_lastfile1", "MNU_linebefore_lastfiles"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(child<QAction>(run.mainWindow(), name)->isVisible());
      }
    }
    if (fifo) {
      EXPECT_TRUE(std::filesystem::is_fifo(settingsFileName())) << "nothing written in its place";
    } else {
      // Compared inside EXPECT_TRUE, so a failure does not print two texts of over a million
      // characters.
      EXPECT_TRUE(quillonet::testing::readFile(settingsFileName()) == bytes) << "nothing written";
    }
  }
  // Neither the FIFO nor the large file may be left for the tests that follow.
  forgetSettings();
}

TEST(Startup, AboutBoxShowsTheRevisionOfTheFormatVersion) {
  StartedProgram started;
  EXPECT_EQ(child<QLabel>(started.run().aboutDialog(), "L_revisie")->text(),
            "Rev.         : 1.0beta");
  EXPECT_FALSE(child<QLabel>(started.run().aboutDialog(), "L_copyright")->text().isEmpty());
}

}  // namespace
}  // namespace quillonet::ui::testing
