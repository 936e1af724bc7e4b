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
  for (const std::string& path :
       {dir.file("missing.so"), dir.write("empty.so", ""), dir.write("text.so", "not ELF\n")}) {
    SCOPED_TRACE(path);
    const LoadedFormatReaders loaded = loadFormatReaders(path);
    EXPECT_EQ(loaded.readers, nullptr);
    EXPECT_FALSE(loaded.module.isOpen());
    EXPECT_TRUE(loaded.error.starts_with("the document readers cannot be loaded (" + path + ": "))
        << loaded.error;
  }
}

}  // namespace
}  // namespace quillonet::documents
