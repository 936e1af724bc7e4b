// The Qt-backed borders: 1252 and path texts to and from QString, and the settings
// store in its INI file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QString>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/qsettings_store.h"
#include "testing/temp_dir.h"
#include "ui/text_convert.h"
#include "ui_testing.h"

namespace quillonet::ui::testing {
namespace {

TEST(TextConvert, Cp1252BytesAndTextBothWays) {
  struct Case {
    const char* name;
    std::string bytes;
    const char* utf8;
  };
  const Case cases[] = {
      {"ascii", "Search for", "Search for"},
      {"latin-letters", "\xE4\xEB\xFC\xF6\xF8\xDF", "äëüöøß"},
      {"windows-range", "\x80\x85\x8A\x93\x94\x9F", "€…Š“”Ÿ"},
      {"empty", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(fromCp1252(c.bytes), QString::fromUtf8(c.utf8));
    EXPECT_EQ(toCp1252(QString::fromUtf8(c.utf8)), c.bytes);
  }
  // Every byte comes back as it went.
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  EXPECT_EQ(toCp1252(fromCp1252(all)), all);
}

TEST(TextConvert, CharactersThat1252LacksBecomeQuestionMarks) {
  EXPECT_EQ(toCp1252(QString::fromUtf8("Ω-Ж")), "?-?");
  // A character outside the Basic Multilingual Plane is one character, one '?'.
  EXPECT_EQ(toCp1252(QString::fromUtf8("a😀b")), "a?b");
}

TEST(TextConvert, PathsAreBytesOfTheSystemEncoding) {
  const std::string path = "/home/j\xC3\xBCrgen/Dokumente";  // UTF-8 bytes
  EXPECT_EQ(fromLocalPath(path), QString::fromUtf8("/home/jürgen/Dokumente"));
  EXPECT_EQ(toLocalPath(fromLocalPath(path)), path);
}

TEST(QSettingsStore, UserFileLiesInTheConfigurationHome) {
  EXPECT_EQ(platform::QSettingsStore().fileName().toStdString(), settingsFileName());
}

TEST(QSettingsStore, KeyIsTheFileAndValuesSurviveANewStore) {
  quillonet::testing::TempDir dir;
  const QString file = QString::fromStdString(dir.file("conf/Quillonet/Quillonet.ini"));
  platform::QSettingsStore store(file);
  EXPECT_FALSE(store.keyExists());
  EXPECT_FALSE(store.read("menu_path_1").has_value());
  EXPECT_TRUE(store.createKey());
  EXPECT_TRUE(store.keyExists());
  EXPECT_FALSE(store.read("menu_path_1").has_value());

  EXPECT_TRUE(store.write("menu_path_1", "/home/j\xC3\xBCrgen/idx"));
  EXPECT_TRUE(store.write("menu_file_1", "work"));
  EXPECT_TRUE(store.write("menu_file_1", "notes"));
  platform::QSettingsStore again(file);
  EXPECT_EQ(again.read("menu_path_1"), "/home/j\xC3\xBCrgen/idx");
  EXPECT_EQ(again.read("menu_file_1"), "notes");
  EXPECT_FALSE(again.read("menu_ext_1").has_value());
}

TEST(QSettingsStore, StoreThatCannotBeHadRefusesWithoutHarm) {
  quillonet::testing::TempDir dir;
  // A file where the settings directory should be: nobody can create the store there.
  const std::string blocker = dir.write("blocker", "not a directory");
  platform::QSettingsStore store(QString::fromStdString(blocker + "/Quillonet/Quillonet.ini"));
  EXPECT_FALSE(store.keyExists());
  EXPECT_FALSE(store.createKey());
  EXPECT_FALSE(store.write("menu_file_1", "work"));
  EXPECT_FALSE(store.read("menu_file_1").has_value());

  // A directory where the settings file should be: it exists, but is no store.
  const QString directoryAsFile = QString::fromStdString(dir.mkdir("Quillonet.ini"));
  platform::QSettingsStore odd(directoryAsFile);
  EXPECT_FALSE(odd.write("menu_file_1", "work"));
  EXPECT_FALSE(odd.read("menu_file_1").has_value());
}

// A settings file of some kilobytes, then this many bytes of comment lines.
std::string settingsOfSize(std::size_t padding) {
  std::string text = "[General]\nmenu_file_1=work\n";
  const std::string line = "; " + std::string(1022, 'x') + "\n";
  while (padding >= line.size()) {
    text += line;
    padding -= line.size();
  }
  return text;
}

TEST(QSettingsStore, WhatNoSettingsFileIsIsAStoreThatCannotBeOpened) {
  // Opened, a FIFO without a writer would block for ever; the test's time limit ends a
  // store that opens it. A file larger than any settings file is never read: QSettings
  // would hold it several times over at each read.
  const struct {
    const char* what;
    std::function<void(const std::string& path)> make;
  } cases[] = {
      {"a FIFO", [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }},
      {"a file of more than 1 MiB",
       [](const std::string& path) {
         std::ofstream(path, std::ios::binary) << settingsOfSize(std::size_t{1} << 20);
       }},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.what);
    quillonet::testing::TempDir dir;
    const std::string path = dir.file("Quillonet.ini");
    row.make(path);
    const std::filesystem::file_type type = std::filesystem::status(path).type();
    const bool regular = type == std::filesystem::file_type::regular;
    const std::string bytes = regular ? quillonet::testing::readFile(path) : "";
    platform::QSettingsStore store(QString::fromStdString(path));
    EXPECT_FALSE(store.keyExists());
    EXPECT_FALSE(store.read("menu_file_1").has_value());
    EXPECT_FALSE(store.createKey());
    EXPECT_FALSE(store.write("menu_file_1", "notes"));
    EXPECT_EQ(std::filesystem::status(path).type(), type) << "left as it was";
    if (regular) {
      EXPECT_TRUE(quillonet::testing::readFile(path) == bytes) << "nothing written";
    }
  }
  // A file of 1 MiB is still a settings file.
  quillonet::testing::TempDir dir;
  const std::string path =
      dir.write("Quillonet.ini", settingsOfSize((std::size_t{1} << 20) - 1100));
  EXPECT_EQ(platform::QSettingsStore(QString::fromStdString(path)).read("menu_file_1"), "work");
}

}  // namespace
}  // namespace quillonet::ui::testing
