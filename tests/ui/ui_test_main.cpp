// The main of the window tests: Qt runs offscreen, in a home of its own (HOME and the
// XDG directories in a temporary directory), so the user's settings, MIME types and
// desktop entries are never touched. The application object lives for the whole run.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <QApplication>
#include <QByteArray>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

// The offscreen platform says for every fixed-size window that it cannot pass the size
// on; nothing to be learnt from that.
void quietOffscreenNotes(QtMsgType type, const QMessageLogContext& context,
                         const QString& message) {
  if (message.contains("does not support propagateSizeHints")) return;
  std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

void setEnvironment(const char* name, const std::string& value) {
  qputenv(name, QByteArray::fromStdString(value));
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  std::string home = (std::filesystem::temp_directory_path() / "quillonet-ui-home-XXXXXX").string();
  if (::mkdtemp(home.data()) == nullptr) return 1;
  setEnvironment("HOME", home);
  setEnvironment("XDG_CONFIG_HOME", home + "/config");
  setEnvironment("XDG_DATA_HOME", home + "/data");
  setEnvironment("XDG_CACHE_HOME", home + "/cache");
  setEnvironment("XDG_RUNTIME_DIR", home + "/runtime");
  std::filesystem::create_directories(home + "/runtime");
  ::chmod((home + "/runtime").c_str(), 0700);

  qInstallMessageHandler(quietOffscreenNotes);
  ::testing::InitGoogleTest(&argc, argv);
  int result = 0;
  {
    QApplication application(argc, argv);
    // A test closes the main window; that must not end anything.
    QApplication::setQuitOnLastWindowClosed(false);
    result = RUN_ALL_TESTS();
  }
  std::error_code ignored;
  std::filesystem::remove_all(home, ignored);
  return result;
}
