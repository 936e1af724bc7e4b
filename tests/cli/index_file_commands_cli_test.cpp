// quillonet-cli check, dump and convert, and search on a binary file, end to end: the
// built program on index files that each test writes by hand.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "persistence/binary_index_fixture.h"
#include "testing/cli_run.h"
#include "testing/temp_dir.h"

namespace quillonet {
namespace {

using testing::CliOutcome;
using testing::readFile;
using testing::TempDir;

constexpr const char* kCli = QUILLONET_BIN_DIR "/quillonet-cli";

CliOutcome cli(const TempDir& dir, const std::vector<std::string>& arguments) {
  return testing::runCliProgram(kCli, arguments, dir.path());
}

// Two documents; the text holds the rows of each in the dictionary's order, as a binary
// file gives them back.
const std::string kText =
    "10\r\n4\r\n2\r\n/notes\r\n07:30\r\nTRUE\r\n"
    "HELLO\r\n1\r\nWORLD\r\n1\r\nAGAIN\r\n2\r\nHELLO\r\n2\r\n/notes/a.txt\r\n/notes/b.txt\r\n";

std::string dumpOf(const std::string& path, const std::string& format) {
  return "# Quillonet index file " + path + "\nformat " + format +
         "\ndirectory /notes\nrebuild-time 07:30\nrebuild-daily on\ndocuments 2\nrows 4\n"
         "word AGAIN 2\nword HELLO 1 2\nword WORLD 1\n"
         "document 1 /notes/a.txt\ndocument 2 /notes/b.txt\n";
}

TEST(IndexFileCommandsCli, DumpAndConvertReadEitherFormatAndWriteTheOther) {
  TempDir dir;
  const std::string text = dir.write("text.qlx", kText);
  const std::string binary = dir.file("binary.qlx");
  const std::string back = dir.file("back.qlx");

  const CliOutcome textDump = cli(dir, {"dump", text});
  EXPECT_EQ(textDump.exitCode, 0) << textDump.err;
  EXPECT_EQ(textDump.out, dumpOf(text, "text 10"));

  ASSERT_EQ(cli(dir, {"convert", text, binary}).exitCode, 0);
  EXPECT_EQ(readFile(binary).substr(0, 4), "QLXB");
  const CliOutcome binaryDump = cli(dir, {"dump", binary});
  EXPECT_EQ(binaryDump.exitCode, 0) << binaryDump.err;
  EXPECT_EQ(binaryDump.out, dumpOf(binary, "binary 12"));

  ASSERT_EQ(cli(dir, {"convert", binary, back}).exitCode, 0);
  EXPECT_EQ(readFile(back), kText);
  ASSERT_EQ(cli(dir, {"convert", binary, back, "--to", "binary"}).exitCode, 0);
  EXPECT_EQ(readFile(back), readFile(binary));

  // Found alike in the binary file, read in place, and in the text.
  for (const std::string& file : {text, binary}) {
    const CliOutcome found = cli(dir, {"search", file, "hel*", "again"});
    EXPECT_EQ(found.exitCode, 0) << found.err;
    EXPECT_EQ(found.out, "/notes/b.txt\n");
  }
}

// A text file whose document holds a word twice has no binary form: the conversion says
// so and writes nothing.
TEST(IndexFileCommandsCli, ConvertRefusesWhatTheOtherFormatCannotHold) {
  TempDir dir;
  const std::string twice = dir.write(
      "twice.qlx", "10\r\n2\r\n1\r\n/n\r\n\r\nFALSE\r\nHELLO\r\n1\r\nHELLO\r\n1\r\n/n/a\r\n");
  const std::string out = dir.file("out.qlx");
  const CliOutcome refused = cli(dir, {"convert", twice, out});
  EXPECT_EQ(refused.exitCode, 64);
  EXPECT_EQ(refused.err, "quillonet-cli: '" + twice +
                             "' cannot be written as a binary index file: document 1 holds the "
                             "word 'HELLO' twice; a binary file holds a word once per document; "
                             "nothing was written\n");
  EXPECT_FALSE(std::filesystem::exists(out));
}

// check reads the whole file; search and info only what they need, so they find damage
// only there. Either way a damaged file ends with 2 and a message that names it.
TEST(IndexFileCommandsCli, CheckFindsDamageAnywhereAndSearchWhereItReads) {
  using namespace binary_index;
  TempDir dir;
  const std::string sound = testing::binaryFileOf(testing::threeDocuments());
  std::string outOfOrder = sound;
  outOfOrder[testing::sectionAt(outOfOrder, kPostings) + 1] = 0;
  testing::reseal(outOfOrder);
  std::string cut = sound.substr(0, sound.size() - 8);
  const struct {
    const char* name;
    std::string bytes;
    int check;
    int searchZzz;
    int info;
    const char* problem;
  } rows[] = {
      {"sound", sound, 0, 0, 0, ""},
      {"AAA's postings out of order", outOfOrder, 2, 0, 0,
       "the postings of the word 'AAA' are out of order"},
      {"cut", cut, 2, 2, 2, "the file is "},
      {"text with a bad count", "10\r\nx\r\n", 2, 2, 2,
       "line 2: the number of words is not a number"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string path = dir.write("index.qlx", row.bytes);
    const CliOutcome checked = cli(dir, {"check", path});
    EXPECT_EQ(checked.exitCode, row.check);
    if (row.check == 0) {
      EXPECT_EQ(checked.out, path + ": sound, binary 12\n");
    } else {
      EXPECT_EQ(checked.err.rfind("Check: Damaged index file: " + std::string(row.problem), 0), 0u)
          << checked.err;
      EXPECT_NE(checked.err.find(path), std::string::npos) << checked.err;
    }
    const CliOutcome searched = cli(dir, {"search", path, "zzz"});
    EXPECT_EQ(searched.exitCode, row.searchZzz) << searched.err;
    if (row.searchZzz == 0) {
      EXPECT_EQ(searched.out, "/n/three\n");
    }
    const CliOutcome info = cli(dir, {"info", path});
    EXPECT_EQ(info.exitCode, row.info) << info.err;
    if (row.info == 0) {
      EXPECT_EQ(
          info.out,
          "Index for directory : /home/ann/notes\nNumber of words in index: 21 in 3 documents.\n");
    }
  }
}

}  // namespace
}  // namespace quillonet
