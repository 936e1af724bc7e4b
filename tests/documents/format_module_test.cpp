// Where the program finds its module of format readers, and what a module that cannot
// serve gives instead of readers.
#include "documents/format_module.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/temp_dir.h"

namespace quillonet::documents {
namespace {

using testing::TempDir;

TEST(FormatModule, IsFoundBesideTheProgramFirstThenInTheInstalledModuleDirectory) {
  const TempDir dir;
  const std::string bin = dir.mkdir("usr/bin");
  // Neither there: the place beside the program, for the message to name.
  EXPECT_EQ(formatModulePath(bin), bin + "/quillonet-formats.so");
  const std::string installed = dir.write("usr/lib/quillonet/quillonet-formats.so", "");
  EXPECT_EQ(formatModulePath(bin), bin + "/../lib/quillonet/quillonet-formats.so");
  dir.write("usr/bin/quillonet-formats.so", "");
  EXPECT_EQ(formatModulePath(bin), bin + "/quillonet-formats.so");
}

TEST(FormatModule, TheBuiltModuleGivesItsReadersAndAnyOtherFileTheLoadersWords) {
  const LoadedFormatReaders built = loadFormatReaders(QUILLONET_BIN_DIR "/quillonet-formats.so");
  ASSERT_NE(built.readers, nullptr) << built.error;
  EXPECT_EQ(built.readers->layout, kFormatReadersLayout);
  EXPECT_NE(built.readers->readPdf, nullptr);
  EXPECT_NE(built.readers->readPackage, nullptr);

  const TempDir dir;
  const struct {
    std::string path;
    const char* words;  // the end of the loader's words
  } rows[] = {
      {dir.file("missing.so"), "No such file or directory)"},
      {dir.write("empty.so", ""), "file too short)"},
      {dir.write("text.so", "not ELF\n"), ")"},
      {QUILLONET_OTHER_BUILD_READERS, "a module of another build of the program)"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.path);
    const LoadedFormatReaders loaded = loadFormatReaders(row.path);
    EXPECT_EQ(loaded.readers, nullptr);
    EXPECT_FALSE(loaded.module.isOpen());
    EXPECT_TRUE(
        loaded.error.starts_with("the document readers cannot be loaded (" + row.path + ": "))
        << loaded.error;
    EXPECT_TRUE(loaded.error.ends_with(row.words)) << loaded.error;
  }
}

}  // namespace
}  // namespace quillonet::documents
