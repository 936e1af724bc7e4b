#include "ui/startup.h"

#include <QCoreApplication>

#include "app/command_line_load.h"
#include "platform/file_system.h"
#include "platform/process.h"
#include "support/bounded_string.h"
#include "support/compatibility_settings.h"
#include "support/data_directory.h"
#include "support/file_type_registration.h"
#include "support/fold_upper.h"
#include "support/live_index_setting.h"
#include "support/path_capacity.h"
#include "support/program_texts.h"
#include "support/recent_files.h"
#include "ui/hints.h"
#include "ui/list_file_check.h"

namespace quillonet::ui {
namespace {

constexpr int kDailyRebuildInterval = 10'000;
constexpr int kMainWindowLeft = 3;
constexpr int kMainWindowTop = 40;

// Case does not matter but the length does: "/h" and "-H" match, "/help" does not.
bool isHintSwitch(const std::string& parameter) {
  if (parameter.size() != 2) return false;
  const Text250 folded = foldUpper(parameter);
  return folded == std::string_view("/H") || folded == std::string_view("-H");
}

}  // namespace

RunningProgram::RunningProgram(std::vector<std::string> parameters, StoreCapacities capacities,
                               Compatibility compatibility)
    : m_parameters(std::move(parameters)),
      m_store(capacities),
      m_mainWindow(m_cursor, m_program, m_work, m_commands, m_launcher, m_aboutDialog,
                   m_buildDialog),
      m_messageWindow(m_cursor, &m_mainWindow),
      m_aboutDialog(&m_mainWindow),
      m_dailyRebuildDialog(m_program, m_views, m_work, m_buildDialog, m_messageWindow,
                           &m_mainWindow),
      m_buildDialog(m_cursor, m_program, m_views, m_work, m_dailyRebuildDialog,
                    {&m_messageWindow, &m_dailyRebuildDialog}, &m_mainWindow),
      m_views{m_messageWindow, m_mainWindow, m_buildDialog, m_dailyRebuildDialog},
      m_program(m_store),
      m_dialogs(m_mainWindow, m_buildDialog, m_cursor),
      m_commands{m_program, m_views, m_settings, m_mainWindow, m_dialogs, &m_work.runner()},
      m_liveIndex(m_program, m_views, m_work, m_mainWindow) {
  m_program.compatibility = compatibility;
  // A load, a save or a build may have changed the index in use, or its file; the keys
  // typed meanwhile come first, as typed.
  m_work.runner().afterEachJob([this] {
    m_mainWindow.handHeldKeysOn();
    if (!m_work.busy()) m_liveIndex.follow();
  });
}

RunningProgram::~RunningProgram() {
  // The watch ends first: it starts no more work.
  m_liveIndex.enable(false);
  m_buildDialog.stopBuild();
  // The end of the work comes by the event loop; the windows it reaches are still here.
  while (m_work.busy()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void RunningProgram::start() {
  // FORMAT_VERSION is the constant 10 of the index store.
  initProgramState();
  m_program.hitNumber = 1;
  m_aboutDialog.setAboutTexts(FORMAT_VERSION);
  applyHintTimings();
  m_mainWindow.setHintTexts();
  readCompatibilitySettings(m_settings, m_program.compatibility);
  m_liveIndex.enable(liveIndexWanted(m_settings));
  checkListFiles(m_program.programDirectory, m_program.compatibility.rawDocuments);

  // A settings store that cannot be read or written leaves the program working, only
  // without its recent files.
  ensureSettingsDefaults(m_settings);
  refreshRecentMenu(m_settings, m_mainWindow, longestHeldPath(m_program.compatibility));

  // An installed program's desktop entry and MIME package came with its package; only a
  // program run from its build tree registers the type in the user's home.
  const std::string programDirectory = m_program.programDirectory.str();
  const std::string executableDirectory = platform::executableDirectory();
  if (!runsInstalled(executableDirectory, programDirectory))
    registerFileType("Quillonet", programDirectory + "/quillonet.png",
                     executableDirectory + "/quillonet", "qlx", xdgDataHome());

  m_mainWindow.move(kMainWindowLeft, kMainWindowTop);
  m_mainWindow.restoreLayout(m_settings);
  resetIndexState();
  loadFromCommandLine(m_commands, m_parameters);
  applyHintSwitch();
}

void RunningProgram::initProgramState() {
  m_program.programDirectory = dataDirectory(platform::executableDirectory());
  m_store.indexFileDirectory = heldPath(m_program.compatibility, platform::currentDirectory());
  m_store.indexFileName = "noname";
  m_store.dataModified = false;
}

void RunningProgram::resetIndexState() {
  m_dailyRebuildDialog.setTimerInterval(kDailyRebuildInterval);
  // The first directory to index is the user's home directory.
  m_store.setIndexedDirectory(withoutTrailingSlashes(platform::homeDirectory()));
  m_mainWindow.setCaption(mainWindowCaption(currentIndexFilePath(m_program)));
  m_store.dataModified = false;
  m_store.indexPresent = false;
}

void RunningProgram::applyHintSwitch() {
  m_mainWindow.setHintsShown(true);
  for (const std::string& parameter : m_parameters) {
    if (isHintSwitch(parameter)) m_mainWindow.setHintsShown(false);
  }
}

}  // namespace quillonet::ui
