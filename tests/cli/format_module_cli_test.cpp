// The format readers come from a module loaded by the first document that needs one:
// a search or the info of an index loads none of their libraries, and a program whose
// module is missing or broken says so for each document that needed it and still
// indexes the rest.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "testing/cli_run.h"
#include "testing/temp_dir.h"

namespace quillonet {
namespace {

using testing::CliOutcome;
using testing::TempDir;

const std::string kCli = QUILLONET_BIN_DIR "/quillonet-cli";
const std::string kFixtures = QUILLONET_FIXTURE_DIR;
const std::string kLists = kFixtures + "/lists";

// The libraries the dynamic loader loads while the program runs, as it lists them with
// LD_DEBUG=libs on standard error, which the run catches.
CliOutcome runListingLibraries(const std::string& program,
                               const std::vector<std::string>& arguments, const TempDir& dir) {
  ::setenv("LD_DEBUG", "libs", 1);
  CliOutcome outcome = testing::runCliProgram(program, arguments, dir.path());
  ::unsetenv("LD_DEBUG");
  return outcome;
}

// A folder of a text and a PDF file, for builds that need the readers.
std::string documentsFolder(const TempDir& dir) {
  dir.write("docs/note.txt", "harbour note\n");
  std::filesystem::copy_file(kFixtures + "/letter.pdf", dir.file("docs/letter.pdf"));
  return dir.file("docs");
}

TEST(FormatModuleCli, SearchAndInfoLoadNoReaderLibrariesWhileABuildOfAPdfDoes) {
  const TempDir dir;
  const std::string index = dir.file("docs.qlx");
  const CliOutcome built = runListingLibraries(
      kCli, {"build", documentsFolder(dir), "--lists", kLists, "-o", index}, dir);
  ASSERT_EQ(built.exitCode, 0) << built.err;
  // The listing names what is loaded, so that its absence below means something.
  EXPECT_NE(built.err.find("quillonet-formats.so"), std::string::npos);
  EXPECT_NE(built.err.find("libpoppler"), std::string::npos);

  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"search", index, "harbour"},
        {"search", index, "nothing"},
        {"info", index},
        {"--version"}}) {
    SCOPED_TRACE(arguments.front() + " " + arguments.back());
    const CliOutcome outcome = runListingLibraries(kCli, arguments, dir);
    EXPECT_EQ(outcome.exitCode, arguments.back() == "nothing" ? 1 : 0) << outcome.err;
    for (const char* library : {"quillonet-formats", "libpoppler", "libzip", "libexpat"})
      EXPECT_EQ(outcome.err.find(library), std::string::npos) << library;
  }
}

TEST(FormatModuleCli, AMissingOrBrokenModuleIsNamedForEachDocumentThatNeedsIt) {
  const struct {
    const char* name;
    const char* module;  // nullptr: no module beside the program
    const char* loaderWords;
  } rows[] = {
      {"missing", nullptr, "cannot open shared object file"},
      {"not a library", "these are not the readers\n", ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const TempDir dir;
    // The program alone in a directory of its own: no module lies beside it.
    const std::string program = dir.file("bin/quillonet-cli");
    dir.mkdir("bin");
    std::filesystem::copy_file(kCli, program);
    if (row.module != nullptr) dir.write("bin/quillonet-formats.so", row.module);
    const std::string index = dir.file("docs.qlx");
    const CliOutcome built = testing::runCliProgram(
        program, {"build", documentsFolder(dir), "--lists", kLists, "-o", index}, dir.path());
    ASSERT_EQ(built.exitCode, 0) << built.err;
    EXPECT_NE(built.err.find("the document readers cannot be loaded (" +
                             dir.file("bin/quillonet-formats.so") + ": " + row.loaderWords),
              std::string::npos)
        << built.err;
    EXPECT_NE(built.err.find(dir.file("docs/letter.pdf")), std::string::npos) << built.err;
    // The text is indexed as ever; the PDF file by its name.
    EXPECT_EQ(testing::runCliProgram(program, {"search", index, "harbour"}, dir.path()).out,
              dir.file("docs/note.txt") + "\n");
    EXPECT_EQ(testing::runCliProgram(program, {"search", index, "letter"}, dir.path()).out,
              dir.file("docs/letter.pdf") + "\n");
  }
}

}  // namespace
}  // namespace quillonet
