// quillonet: the program with its windows.
#include <QApplication>
#include <string>
#include <vector>

#include "platform/process.h"
#include "platform/qsettings_store.h"
#include "support/compatibility_settings.h"
#include "ui/startup.h"

int main(int argc, char** argv) {
  quillonet::platform::ignoreFileSizeLimitSignal();
  QApplication application(argc, argv);
  // The name the task bar and the window manager know the program by.
  QApplication::setApplicationName("Quillonet");
  QGuiApplication::setDesktopFileName("quillonet");

  // Qt has taken its own options out of the command line; the rest is the program's.
  const std::vector<std::string> parameters(argv + 1, argv + argc);
  // The capacities are fixed for the run, before anything else is made.
  quillonet::platform::QSettingsStore settings;
  quillonet::Compatibility compatibility;
  quillonet::readCompatibilitySettings(settings, compatibility);
  quillonet::ui::RunningProgram program(parameters, quillonet::StoreCapacities::of(compatibility),
                                        compatibility);
  program.start();

  program.mainWindow().show();
  QApplication::exec();
  return 0;
}
