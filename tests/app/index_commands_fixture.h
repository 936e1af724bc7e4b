// A whole program with the Index menu commands over recorders, a fresh temp directory
// holding the index files of a test, and the working directory put back afterwards.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "app/index_file_commands.h"
#include "platform/process.h"
#include "support/message_catalogue.h"
#include "support/recent_files.h"
#include "testing/command_recorders.h"
#include "testing/fake_settings_store.h"
#include "testing/recorders.h"
#include "testing/temp_dir.h"

namespace quillonet::testing {

// A sound index file of the directory `indexed` with one document holding `word`.
inline std::string indexFileText(std::string_view indexed, std::string_view word) {
  const std::string dir(indexed);
  return "10\r\n1\r\n1\r\n" + dir + "\r\n07:30\r\nFALSE\r\n" + std::string(word) + "\r\n1\r\n" +
         dir + "/a.txt\r\n";
}

class IndexCommandsTest : public ::testing::Test {
 protected:
  IndexCommandsTest()
      : root(std::filesystem::canonical(temp.path()).string()),
        startDirectory(platform::currentDirectory()) {
    ensureSettingsDefaults(settings);
    settings.writes.clear();
    store().indexFileDirectory = root;
    store().indexFileName = "noname";
    store().setIndexedDirectory("/home/user");
  }
  ~IndexCommandsTest() override { platform::changeDirectory(startDirectory); }

  IndexStore& store() { return test.store; }
  RecordingMainWindow& window() { return test.mainWindow; }
  RecordingDialog& messageDialog() { return test.dialog; }

  // Writes an index file root/relative and returns its full name.
  std::string writeIndex(std::string_view relative, std::string_view word = "HELLO") {
    return temp.write(relative, indexFileText(root, word));
  }
  // True when the status bar said the file was being loaded.
  bool loadWasTried(std::string_view path) const {
    const std::string text = "  Loading " + std::string(path) + "  . . .";
    for (const std::string& s : test.mainWindow.statusHistory)
      if (s == text) return true;
    return false;
  }
  int questionsShown() const {
    int count = 0;
    for (const Message& m : test.dialog.shown)
      if (m.line1 == messages::saveFirstQuestion().line1) ++count;
    return count;
  }

  TempDir temp;
  std::string root;  // temp.path() with its links resolved, as getcwd gives it
  std::string startDirectory;
  TestProgram test{StoreCapacities{100, 10, 10}};
  FakeSettingsStore settings;
  RecordingRecentMenu menu;
  ScriptedCommandDialogs dialogs;
  IndexCommands commands{test.program, test.views, settings, menu, dialogs};
};

}  // namespace quillonet::testing
