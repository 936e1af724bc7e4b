/*
 * Checks how the directory of the list files is chosen: the executable's own directory if a list
 * file lies there, else the installed data directory if it holds one, else the executable's
 * directory again.
 */
#include "support/data_directory.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/temp_dir.h"

namespace quillonet {
namespace {

using testing::TempDir;

// A tree laid out as an installation under usr/ with the default install directories.
class DataDirectory : public ::testing::Test {
 protected:
  void SetUp() override {
    // The tests spell out usr/bin and usr/share/quillonet, which fit only this relative path; a
    // skip here also keeps the test body from running.
    if (installedDataDirectoryFromBinaries() != "../share/quillonet")
      GTEST_SKIP() << "built with other install directories";
  }
  TempDir root;
  // Initialised from root, so it must stay declared after it.
  std::string bin = root.mkdir("usr/bin");
};

TEST_F(DataDirectory, ListFilesBesideTheExecutableWinOverTheInstalledOnes) {
  root.write("usr/share/quillonet/no_index_words.txt", "");
  root.write("usr/bin/file_extensions_for_index.txt", "");
  EXPECT_EQ(dataDirectory(bin), bin);
  EXPECT_FALSE(runsInstalled(bin, dataDirectory(bin)));
}

TEST_F(DataDirectory, AnInstalledProgramFindsItsListFilesInTheDataDirectory) {
  // Either list file alone is enough, so each gets a fresh tree without the other.
  for (const char* name : {"no_index_words.txt", "file_extensions_for_index.txt"}) {
    SCOPED_TRACE(name);
    TempDir fresh;
    const std::string freshBin = fresh.mkdir("usr/bin");
    fresh.write("usr/share/quillonet/" + std::string(name), "");
    // Written without "bin/..", so that messages name the directory plainly.
    EXPECT_EQ(dataDirectory(freshBin), fresh.file("usr/share/quillonet"));
    EXPECT_TRUE(runsInstalled(freshBin, dataDirectory(freshBin)));
  }
}

TEST_F(DataDirectory, WithoutListFilesAnywhereTheExecutablesDirectoryIsNamed) {
  // The data directory exists but is empty, which must not be enough to choose it.
  root.mkdir("usr/share/quillonet");
  EXPECT_EQ(dataDirectory(bin), bin);
}

}  // namespace
}  // namespace quillonet
